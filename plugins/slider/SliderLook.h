#pragma once
// The trackbar's look as a picture, for the design view: drawn into the view's own painting it
// stays behind the objects in front of the slider and under the selection handles, which a
// native child window would cover.
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

// The toolkit's own horizontal trackbar of that size, range (in any order) and position, on the
// face colour of a control. Falls back to a plain trough and thumb where the toolkit cannot
// draw off screen.
wxBitmap RenderTrackbarLook(const wxSize& size, int32_t minimum, int32_t maximum,
                            int32_t position, bool enabled);
