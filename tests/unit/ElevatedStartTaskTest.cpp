#include <gtest/gtest.h>

#include "framework/ElevatedStartTask.h"

namespace {

TEST(ElevatedStartTask, DefinitionRunsTheProgramAtLogOnWithTheHighestRights) {
    const std::string xml = ElevatedStartTaskXml("C:\\Program Files\\R&D <x>\\Panewright.exe",
                                                 "-AUTOSTART", "OFFICE\\o'brien", "Starts \"it\"");
    const char* const required[] = {
        "<Task version=\"1.2\"",
        "<LogonTrigger>",
        "<UserId>OFFICE\\o&apos;brien</UserId>",
        "<LogonType>InteractiveToken</LogonType>",
        "<RunLevel>HighestAvailable</RunLevel>",
        "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>",
        "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
        "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
        "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
        "<Command>C:\\Program Files\\R&amp;D &lt;x&gt;\\Panewright.exe</Command>",
        "<Arguments>-AUTOSTART</Arguments>",
        "<Description>Starts &quot;it&quot;</Description>",
    };
    for (const char* part : required) EXPECT_NE(xml.find(part), std::string::npos) << part;
    // The user appears twice: the trigger fires only for that user's log-on.
    EXPECT_NE(xml.find("<UserId>", xml.find("<UserId>") + 1), std::string::npos);
    EXPECT_EQ(ElevatedStartTaskXml("a.exe", "", "u", "d").find("<Arguments>"), std::string::npos);
}

TEST(ElevatedStartTask, NameIsPerUserWithoutFolderSeparators) {
    EXPECT_EQ(ElevatedStartTaskName("Panewright", "OFFICE\\ann"),
              "Panewright start with administrator rights (OFFICE-ann)");
    EXPECT_NE(ElevatedStartTaskName("Panewright", "OFFICE\\ann"),
              ElevatedStartTaskName("Panewright", "OFFICE\\bob"));
}

TEST(ElevatedStartTask, ReadBackRecognisesOnlyTheSameProgram) {
    const std::string program = "C:\\Program Files\\R&D\\Panewright.exe";
    struct Case {
        std::string xml;
        bool expected;
        const char* why;
    } cases[] = {
        {ElevatedStartTaskXml(program, "-AUTOSTART", "u", "d"), true, "as written"},
        {"<Task><Actions><Exec><Command>c:\\program files\\r&amp;d\\PANEWRIGHT.EXE</Command>"
         "</Exec></Actions></Task>",
         true, "another case, as the scheduler may give it back"},
        {"<Task><Actions><Exec><Command> \"C:\\Program Files\\R&amp;D\\Panewright.exe\" "
         "</Command></Exec></Actions></Task>",
         true, "quoted, with spaces around"},
        {ElevatedStartTaskXml("D:\\Old\\Panewright.exe", "", "u", "d"), false,
         "an older installation elsewhere"},
        {"<Task><Actions><Exec></Exec></Actions></Task>", false, "no command"},
        {"<Task><Actions><Exec><Command>C:\\Program Files\\R&amp;D\\Panewright.exe", false,
         "cut short"},
        {"", false, "no task"},
    };
    for (const Case& c : cases) EXPECT_EQ(TaskStartsProgram(c.xml, program), c.expected) << c.why;
}

TEST(ElevatedStartTask, EscapingRoundTrips) {
    const std::string text = "a&b<c>d\"e'f &amp; g";
    EXPECT_EQ(XmlUnescape(XmlEscape(text)), text);
    EXPECT_EQ(XmlUnescape("&unknown; &amp"), "&unknown; &amp");
}

TEST(ElevatedStartTask, SwitchChangesTheTaskOnlyWithTheRightsToDoSo) {
    struct Case {
        int version;
        bool elevated, startsThis, exists, checked;
        bool enabled;
        ElevatedStartChange change;
        const char* why;
    } cases[] = {
        {601, true, false, false, true, true, ElevatedStartChange::Register, "turned on"},
        {601, true, true, true, true, true, ElevatedStartChange::None, "left on"},
        {601, true, true, true, false, true, ElevatedStartChange::Remove, "turned off"},
        {601, true, false, false, false, true, ElevatedStartChange::None, "left off"},
        {601, true, false, true, true, true, ElevatedStartChange::Register,
         "a task for a moved program is replaced"},
        {601, true, false, true, false, true, ElevatedStartChange::Remove,
         "a task for a moved program goes when the switch stays off"},
        {601, false, true, true, false, false, ElevatedStartChange::None,
         "not elevated: shown, not changed"},
        {501, true, false, false, true, false, ElevatedStartChange::None,
         "before Vista there is no such task"},
    };
    for (const Case& c : cases) {
        const ElevatedStartSwitch opened =
            ElevatedStartSwitchState(c.version, c.elevated, c.startsThis);
        EXPECT_EQ(opened.enabled, c.enabled) << c.why;
        EXPECT_EQ(opened.checked, c.startsThis) << c.why;
        EXPECT_EQ(ElevatedStartChangeOnOk(opened, c.exists, c.checked), c.change) << c.why;
    }
}

}  // namespace
