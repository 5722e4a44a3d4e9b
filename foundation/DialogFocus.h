#pragma once
// Where the keyboard starts in a dialog: its first field, so that typing right after it opens
// arrives there and a space never presses the button the toolkit would otherwise focus; and
// OK as the default button, so that Enter in a field confirms.
class wxDialog;
class wxWindow;

// The first field of a window that takes typing (an editable text or combo box, shown and
// enabled, in tab order, on the open page of a book), else its first other control that takes
// the focus; buttons are never the first field. Null when there is none.
wxWindow* FirstField(wxWindow* container);
// Puts the keyboard in the container's first field, a one-line text selected so that typing
// replaces it; false when there is no field.
bool FocusFirstField(wxWindow* container);
// Every dialog shown from now on in this process, sheets and wizards among them: once it is up,
// OK (else its affirmative button) becomes the default when the dialog named none, and the
// keyboard moves to its first field unless the dialog itself put it on a field.
void InstallDialogFocus();
