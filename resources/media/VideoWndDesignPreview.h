#pragma once
// The video object's design-time picture drawn by the player window's design mode: a
// `CVideoWnd` that is never made a window, painting its still frame and control bar into the
// design view's DC. The still frame is read in the background (`CVideoWnd::BeginLoadMovie`).
#include <memory>

#include "objects/VideoDesignPreview.h"

class CVideoWnd;

// A design-mode player window with the video object's settings; skins resolve through the
// document's services (`CDesignDocServices::GetTransportSkinFile`).
std::unique_ptr<IVideoDesignPreview> CreateVideoWndDesignPreview(
    const IVideoDesignPreview::Settings& settings);
// The player window behind a preview made by CreateVideoWndDesignPreview, else null.
const CVideoWnd* GetDesignPreviewVideoWnd(const IVideoDesignPreview* preview);
CVideoWnd* GetDesignPreviewVideoWnd(IVideoDesignPreview* preview);
// Makes every video object draw itself through the player window's design mode.
void InstallVideoWndDesignPreview();
