#include "framework/win32/ElevatedStart.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <taskschd.h>

#include <cstdlib>
#include <vector>

#include "framework/ElevatedStartTask.h"

namespace {

const CLSID kClsidTaskScheduler = {
    0x0F87369F, 0xA4E5, 0x4CFC, {0xBD, 0x3E, 0x73, 0xE6, 0x15, 0x45, 0x72, 0xDD}};
const IID kIidTaskService = {
    0x2FABA4C7, 0x4DA9, 0x4013, {0x96, 0x97, 0x20, 0xCC, 0x3F, 0xD4, 0x0F, 0x85}};

constexpr LONG kCreateOrUpdate = 6;            // TASK_CREATE_OR_UPDATE
constexpr int kInteractiveToken = 3;           // TASK_LOGON_INTERACTIVE_TOKEN
constexpr HRESULT kFileNotFound = 0x80070002;  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)

template <typename T>
class ComRef {
  public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* operator->() const { return p_; }
    T** Out() { return &p_; }
    T* Get() const { return p_; }

  private:
    T* p_ = nullptr;
};

class Bstr {
  public:
    explicit Bstr(const std::string& text) {
        const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
        if (length <= 0) return;
        std::vector<wchar_t> wide(length);
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
        b_ = SysAllocString(wide.data());
    }
    Bstr() = default;
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR Get() const { return b_; }
    BSTR* Out() { return &b_; }
    std::string Narrow() const {
        if (!b_) return std::string();
        const int length = WideCharToMultiByte(CP_ACP, 0, b_, -1, nullptr, 0, nullptr, nullptr);
        if (length <= 0) return std::string();
        std::string text(length, '\0');
        WideCharToMultiByte(CP_ACP, 0, b_, -1, &text[0], length, nullptr, nullptr);
        text.resize(length - 1);
        return text;
    }

  private:
    BSTR b_ = nullptr;
};

// COM for the length of one call on this thread; a thread that has it already keeps it.
class ComScope {
  public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    bool Ready() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT hr_;
};

// The connected service's root folder, where the task lives.
bool RootFolder(ITaskFolder** folder) {
    ComRef<ITaskService> service;
    if (FAILED(CoCreateInstance(kClsidTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, kIidTaskService,
                                reinterpret_cast<void**>(service.Out()))))
        return false;
    VARIANT empty;
    VariantInit(&empty);
    if (FAILED(service->Connect(empty, empty, empty, empty))) return false;
    Bstr root("\\");
    return SUCCEEDED(service->GetFolder(root.Get(), folder)) && *folder;
}

std::string UserName() {
    char name[256] = {};
    DWORD size = sizeof(name);
    if (!GetUserNameA(name, &size)) return std::string();
    char domain[256] = {};
    const DWORD length = GetEnvironmentVariableA("USERDOMAIN", domain, sizeof(domain));
    if (length == 0 || length >= sizeof(domain)) return name;
    return std::string(domain) + "\\" + name;
}

}  // namespace

std::string ElevatedStartTaskNameForUser(const char* product) {
    return ElevatedStartTaskName(product, UserName());
}

bool RegisterElevatedStart(const char* product, const char* program, const char* arguments) {
    ComScope com;
    if (!com.Ready()) return false;
    ComRef<ITaskFolder> folder;
    if (!RootFolder(folder.Out())) return false;
    const std::string user = UserName();
    if (user.empty()) return false;
    Bstr name(ElevatedStartTaskName(product, user));
    Bstr xml(ElevatedStartTaskXml(
        program, arguments ? arguments : "", user,
        std::string("Starts ") + product + " at log-on with administrator rights."));
    if (!name.Get() || !xml.Get()) return false;
    VARIANT empty;
    VariantInit(&empty);
    ComRef<IRegisteredTask> task;
    return SUCCEEDED(folder->RegisterTask(name.Get(), xml.Get(), kCreateOrUpdate, empty, empty,
                                          static_cast<TASK_LOGON_TYPE>(kInteractiveToken), empty,
                                          task.Out()));
}

bool ReadElevatedStart(const char* product, std::string* xml) {
    xml->clear();
    ComScope com;
    if (!com.Ready()) return false;
    ComRef<ITaskFolder> folder;
    if (!RootFolder(folder.Out())) return false;
    Bstr name(ElevatedStartTaskNameForUser(product));
    ComRef<IRegisteredTask> task;
    if (FAILED(folder->GetTask(name.Get(), task.Out())) || !task.Get()) return false;
    Bstr text;
    if (FAILED(task->get_Xml(text.Out()))) return false;
    *xml = text.Narrow();
    return true;
}

bool RemoveElevatedStart(const char* product) {
    ComScope com;
    if (!com.Ready()) return false;
    ComRef<ITaskFolder> folder;
    if (!RootFolder(folder.Out())) return false;
    Bstr name(ElevatedStartTaskNameForUser(product));
    const HRESULT hr = folder->DeleteTask(name.Get(), 0);
    return SUCCEEDED(hr) || hr == kFileNotFound;
}
