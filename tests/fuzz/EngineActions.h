// The engine's side effects while windows are matched without real windows: the window is kept
// unless its entry ignores or closes it, and a new entry records a fixed place.
#pragma once
#include "engine/EntryList.h"

class EngineActions : public MatchActions {
  public:
    bool ApplyEntry(const WindowEntry& entry, bool, uint32_t, int) override {
        return !(entry.actionFlags & (AF_IGNORE | AF_CLOSE));
    }
    void RecordNewEntry(WindowEntry& entry) override {
        entry.x = 10;
        entry.y = 20;
        entry.width = 640;
        entry.height = 480;
        entry.lastState = STATE_NORMAL;
    }
};
