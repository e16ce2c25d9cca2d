// Accessibility objects for the controls the program draws itself, so that screen readers find
// rows, menu items and check boxes where the system would otherwise show blank windows. Each
// object keeps only a window handle and looks its control up again on every call: a screen
// reader may hold an object long after the control is gone, and then gets an error, not a crash.
#pragma once
#include <windows.h>
#include <oleacc.h>

#include <string>

// The common part of the objects: reference counting, the dispatch interface (not offered), and
// the answers for what the objects do not have.
class CAccessibleBase : public IAccessible {
  public:
    explicit CAccessibleBase(HWND window) : window_(window) {}
    virtual ~CAccessibleBase() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override;

  protected:
    // The number of children (child ids 1 to count); -1 when the control is gone.
    virtual long Children() = 0;
    // Screen rectangle of the object (child 0) or of a child; false when there is none.
    virtual bool ChildRect(long child, RECT* rect);
    HRESULT ChildId(const VARIANT& child, long* id);
    HWND window_;

  private:
    LONG references_ = 1;
};

// A text as a BSTR for an out parameter; S_FALSE for an empty text, as the interface asks.
HRESULT ReturnText(const std::string& text, BSTR* out);

// The answer to WM_GETOBJECT for an object (takes over the caller's reference). The interface
// thread initialises COM here on the first request, as nothing else of the program needs it there.
LRESULT AnswerGetObject(IAccessible* object, WPARAM wParam);
bool IsClientObjectRequest(LPARAM lParam);

// The object of a list's list box (ui/win32/List.h), with one reference.
IAccessible* NewListAccessible(HWND listBox);
// The objects of a menu popup window and of an item window (ui/win32/UIItem.h).
IAccessible* NewPopupAccessible(HWND popup);
IAccessible* NewItemAccessible(HWND itemWindow);
// A check box whose text went into the group box's caption answers with that text as its name.
void SpeakCaptionAsCheckBox(HWND checkBox, HWND group);
