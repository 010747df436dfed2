// The handle table: handle -> (wrapper, kind) and wrapper -> handle. Handles count up from 1
// and are not reused, so a handle of a wrapper that is gone stays unknown.
#include "grid/frame/handles.h"

#include <map>

namespace tabulon {

namespace {

struct Entry {
    REALobject wrapper;
    HandleKind kind;
};

struct HandleTable {
    std::map<int32_t, Entry> byHandle;
    std::map<REALobject, int32_t> byWrapper;
    int32_t next = 1;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

int32_t HandleOf(REALobject wrapper, HandleKind kind) noexcept {
    HandleTable& table = Table();
    const auto found = table.byWrapper.find(wrapper);
    if (found != table.byWrapper.end()) {
        return found->second;
    }
    if (table.next == INT32_MAX) {
        return 0;  // every handle a 32-bit number can be has been given out
    }
    try {
        table.byHandle[table.next] = {wrapper, kind};
        table.byWrapper[wrapper] = table.next;
    } catch (...) {
        table.byHandle.erase(table.next);  // out of memory: no handle, and nothing half-recorded
        return 0;
    }
    return table.next++;
}

REALobject WrapperOfHandle(int32_t handle, HandleKind kind) {
    const HandleTable& table = Table();
    const auto found = table.byHandle.find(handle);
    return found != table.byHandle.end() && found->second.kind == kind ? found->second.wrapper : nullptr;
}

void DropHandle(REALobject wrapper) {
    HandleTable& table = Table();
    const auto found = table.byWrapper.find(wrapper);
    if (found != table.byWrapper.end()) {
        table.byHandle.erase(found->second);
        table.byWrapper.erase(found);
    }
}

}  // namespace tabulon
