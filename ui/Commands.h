// Command definitions: which UI item a command id stands for and how it looks. One definition per
// id, kept sorted by id; every item of an id shares its state bits.
#pragma once
#include <cstdint>
#include <vector>

// Item types.
enum ItemType : uint16_t {
    kItemButton = 1,
    kItemStatic = 2,
    kItemMenu = 3,
    kItemSeparator = 4,
    kItemTree = 5,
    kItemList = 6,
    kItemSlider = 9,
    kItemBrushSize = 10,
    kItemColor = 11,
    kItemPalette = 12,
    kItemExisting = 99,  // the definition's data is an item object, used unchanged
};

// Bits of a definition's flag word.
enum CommandFlag : uint32_t {
    kCmdEnabled = 0x00000001,
    kCmdCentred = 0x00000010,
    kCmdBold = 0x00000040,
    kCmdWindowMenu = 0x00000080,
    kCmdShowImage = 0x00000100,
    kCmdHot = 0x00000200,
    kCmdPressed = 0x00000400,
    kCmdChecked = 0x00000800,
    kCmdDefined = 0x00001000,
    kCmdOwnMouse = 0x00008000,
    kCmdStyle24 = 0x01000000,  // split menu item, list border, thin separator ...
    kCmdStyle25 = 0x02000000,  // tab stop, arrow part of a split menu item pressed ...
};

// Ids with a fixed meaning.
constexpr uint16_t kIdSeparator = 61440;  // in a menu list: a separator
constexpr uint16_t kIdListEnd = 65535;    // ends a menu list; "same as the id" for image/string
constexpr uint16_t kStringFromOwner = 65534;

struct CommandDefinition {
    uint16_t id;
    uint16_t type;
    float widthFactor;   // extra width in text heights
    float heightFactor;  // extra height in text heights
    uint32_t flags;
    uint16_t imageId;
    uint16_t stringId;
    void* data;  // a menu's command list (ending with 65535), a value record, an item object
};

class CCommandTable {
  public:
    // Stores (or replaces) the definition of an id with flags | 0x1001 and the image and string
    // ids 65535 replaced by the id. Index, or -1 when the table cannot grow.
    int Define(uint16_t id, uint16_t type, uint32_t flags, uint16_t imageId, uint16_t stringId,
               void* data, float widthFactor = 0, float heightFactor = 0);
    // The definition of an id (bisection), or null. Pointers stay valid until the next Define.
    CommandDefinition* Find(uint16_t id);
    // State changes; false for an unknown id.
    bool SetChecked(uint16_t id, bool checked);
    // Disabling also clears the hot and pressed states.
    bool Enable(uint16_t id, bool enabled);
    int Count() const { return static_cast<int>(definitions_.size()); }
    void Clear() { definitions_.clear(); }

  private:
    std::vector<CommandDefinition> definitions_;
};

// Number of ids in a menu list up to its end mark (at most `limit`).
int MenuListLength(const uint16_t* list, int limit = 256);
