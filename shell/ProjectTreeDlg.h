#pragma once
// A child panel holding one project tree (control 1843) that fills it: the left column of each
// script explorer pane. Enter in the tree reports the selected item to the panel's top-level
// window (KW_EVT_PROJECT_TREE_ENTER, the panel as event object); Escape goes nowhere, so that
// it does not close the window around it.
#include <functional>

#include <wx/panel.h>
#include <wx/treectrl.h>

class CDesignDoc;
class CKWSProjectExplorerTree;

// A wxTreeEvent whose item is the tree's selection when Enter was pressed.
wxDECLARE_EVENT(KW_EVT_PROJECT_TREE_ENTER, wxTreeEvent);

class CKWSProjectTreeDlg : public wxPanel {
  wxDECLARE_DYNAMIC_CLASS(CKWSProjectTreeDlg);

 public:
  static constexpr int kTreeId = 1843;

  // Created by class (the dialog splitter): Create, then InitDialog builds the tree on the
  // open document (nothing without one).
  CKWSProjectTreeDlg();
  CKWSProjectTreeDlg(wxWindow* parent, CDesignDoc& doc);

  // The tree, so that its owner can set flags and hooks; null before InitDialog.
  CKWSProjectExplorerTree* GetTree() const { return m_pTree; }
  // Creates the tree (lines and buttons, the selection always shown, no dragging, no label
  // editing) and fills it; configure sets the owner's flags, state slot and hooks first, so
  // that the tree is filled once (a large project's tree takes a tenth of a second).
  bool BuildTree(CDesignDoc& doc,
                 const std::function<void(CKWSProjectExplorerTree&)>& configure = {});

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnSize(wxSizeEvent& event);

  CKWSProjectExplorerTree* m_pTree = nullptr;
};
