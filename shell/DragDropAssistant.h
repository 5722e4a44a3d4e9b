#pragma once
// What a file dropped on the design view becomes: a new object at the drop point, a change of
// the object under it (with Shift), an action line in its "On Click" script, the page
// background, background music, a global-functions line, imported pages or a copy in the
// project's resource folders. Optional steps ask through the question box, which can remember
// the answer. The view builds one assistant per dropped file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/gdicmn.h>

class CDesignDoc;
class CKivraBaseObject;
class CQXEvent;
class wxCheckBox;
class wxRadioButton;

class CDragDropAssistant {
 public:
  explicit CDragDropAssistant(CDesignDoc& doc) : m_doc(doc) { Reset(); }
  virtual ~CDragDropAssistant() = default;

  void Reset();
  // True when the file was used, or left alone by an answer or a stored decision.
  bool Drop(const std::string& resourceType, const std::string& path, wxPoint client);

  bool DropImage(bool shift);
  bool DropButton(bool shift);
  bool DropAudio();
  bool DropVideo(bool shift);
  bool DropFlash(bool shift);
  bool DropScript();
  bool DropDocument(bool shift);
  bool DropWebPage(bool shift);
  bool DropText(bool shift);
  bool DropPageFile();
  static CQXEvent* FindOnClickEvent(CKivraBaseObject* object, bool* found);

  // The drop's state; tests set it when they call a handler directly.
  std::string m_strType;
  std::string m_strPath;
  wxPoint m_pagePoint, m_clientPoint;
  // Whether Shift is held; none: the keyboard's state at the drop.
  std::function<bool()> shiftHeld;
  // The object under the client point; none: the design view's hit test.
  std::function<CKivraBaseObject*(wxPoint client)> hitTest;

 private:
  // Copies the file into the resource folders; reports a failure when asked.
  [[nodiscard]] bool CopyFile(std::string& relative, bool report);
  // A decision of 0 does the step, 1 skips it, 2 asks (a remembered answer sets it).
  bool Ask(int32_t& decision, const std::string& text, bool save);
  bool AddNewObject(std::unique_ptr<CKivraBaseObject> object, const std::string& undoName,
                    int explorerMode = 1);
  void SelectAlone(CKivraBaseObject& object);
  // The Shift edit of the object under the point when it is of that kind.
  bool EditWithShift(int32_t kind, const std::string& undoName,
                     const std::function<void(CKivraBaseObject&, const std::string&)>& set);
  bool AddScriptLine(CKivraBaseObject& object, const char* appended, const char* alone,
                     const std::string& relative);
  bool GeneralDocument();
  CKivraBaseObject* ObjectUnderPoint() const;

  CDesignDoc& m_doc;
};

// The assistant's question box: Yes or No and a do-not-ask-again box.
class CDropQuestionDlg : public wxDialog {
 public:
  enum : int { IDD = 280, IDC_DONT_ASK = 1316, IDC_TEXT = 1317, IDC_YES = 1324, IDC_NO = 1325 };
  CDropQuestionDlg(wxWindow* parent, const std::string& text);

  std::string m_strText;
  int m_bDontAsk = 0;
  int m_nAnswer = 0;  // 1 Yes, 0 No

 private:
  void Close(int answer);
  wxCheckBox* m_pDontAsk = nullptr;
};

// Where a dropped script goes in the script editor: after (0), before (1) or instead of (2)
// the text there.
class CScriptDropDlg : public wxDialog {
 public:
  enum : int { IDD = 383, IDC_AFTER = 1626, IDC_BEFORE = 1627, IDC_REPLACE = 1628 };
  explicit CScriptDropDlg(wxWindow* parent);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  int m_nChoice = -1;

 private:
  wxRadioButton* m_pChoices[3] = {};
};

// Runs the question box: 1 when it was closed with Yes or No.
int RunDropQuestion(wxWindow* parent, const std::string& text, int& answer, bool& dontAskAgain);
