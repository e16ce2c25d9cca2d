#include "framework/ElevatedStartTask.h"

#include <cctype>

std::string ElevatedStartTaskName(const std::string& product, const std::string& user) {
    // Names may not hold a backslash (it separates folders): DOMAIN\name becomes DOMAIN-name.
    std::string name = product + " start with administrator rights (" + user + ")";
    for (char& c : name)
        if (c == '\\' || c == '/') c = '-';
    return name;
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string XmlUnescape(const std::string& text) {
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& e : kEntities)
                if (text.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
                    out += e.c;
                    i += std::char_traits<char>::length(e.entity);
                    replaced = true;
                    break;
                }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string ElevatedStartTaskXml(const std::string& program, const std::string& arguments,
                                 const std::string& user, const std::string& description) {
    const std::string u = XmlEscape(user);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
        "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
        "  <RegistrationInfo>\n"
        "    <Description>" +
        XmlEscape(description) +
        "</Description>\n"
        "  </RegistrationInfo>\n"
        "  <Triggers>\n"
        "    <LogonTrigger>\n"
        "      <Enabled>true</Enabled>\n"
        "      <UserId>" +
        u +
        "</UserId>\n"
        "    </LogonTrigger>\n"
        "  </Triggers>\n"
        "  <Principals>\n"
        "    <Principal id=\"Author\">\n"
        "      <UserId>" +
        u +
        "</UserId>\n"
        "      <LogonType>InteractiveToken</LogonType>\n"
        "      <RunLevel>HighestAvailable</RunLevel>\n"
        "    </Principal>\n"
        "  </Principals>\n"
        "  <Settings>\n"
        "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
        "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
        "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
        "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
        "    <Priority>5</Priority>\n"
        "  </Settings>\n"
        "  <Actions Context=\"Author\">\n"
        "    <Exec>\n"
        "      <Command>" +
        XmlEscape(program) + "</Command>\n";
    if (!arguments.empty()) xml += "      <Arguments>" + XmlEscape(arguments) + "</Arguments>\n";
    xml +=
        "    </Exec>\n"
        "  </Actions>\n"
        "</Task>\n";
    return xml;
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool TaskStartsProgram(const std::string& xml, const std::string& program) {
    const size_t exec = xml.find("<Exec>");
    if (exec == std::string::npos || program.empty()) return false;
    const size_t open = xml.find("<Command>", exec);
    if (open == std::string::npos) return false;
    const size_t start = open + 9;
    const size_t end = xml.find("</Command>", start);
    if (end == std::string::npos) return false;
    std::string command = XmlUnescape(xml.substr(start, end - start));
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command.back())))
        command.pop_back();
    size_t first = 0;
    while (first < command.size() && std::isspace(static_cast<unsigned char>(command[first])))
        ++first;
    command.erase(0, first);
    if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
        command = command.substr(1, command.size() - 2);
    return SameIgnoringCase(command, program);
}

ElevatedStartSwitch ElevatedStartSwitchState(int systemVersionCode, bool elevated,
                                             bool taskStartsThisProgram) {
    return {systemVersionCode >= 600 && elevated, taskStartsThisProgram};
}

ElevatedStartChange ElevatedStartChangeOnOk(const ElevatedStartSwitch& opened, bool taskExists,
                                            bool checked) {
    if (!opened.enabled) return ElevatedStartChange::None;
    if (checked) return opened.checked ? ElevatedStartChange::None : ElevatedStartChange::Register;
    return taskExists ? ElevatedStartChange::Remove : ElevatedStartChange::None;
}
