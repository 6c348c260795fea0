// The byte layout of the named shared area. Other programs on the same machine
// map it by name, so every size and offset here is fixed.
#pragma once

#include "OrvexMessage.h"

#include <cstddef>
#include <cstdint>

namespace orvex {

constexpr int32_t kQueueSlots = 500;

struct QueueBlock {
    int32_t count;    // messages waiting, 0..kQueueSlots
    int32_t first;    // slot of the oldest waiting message; 0 while count is 0
    int32_t appState; // opaque to the library
    SOrxMessage slots[kQueueSlots];
};

struct SharedArea {
    QueueBlock serverQueue; // messages addressed to the server
    QueueBlock clientQueue; // messages addressed to the client
};

static_assert(offsetof(QueueBlock, count) == 0, "QueueBlock layout");
static_assert(offsetof(QueueBlock, first) == 4, "QueueBlock layout");
static_assert(offsetof(QueueBlock, appState) == 8, "QueueBlock layout");
static_assert(offsetof(QueueBlock, slots) == 12, "QueueBlock layout");
static_assert(sizeof(QueueBlock) == 66012, "QueueBlock layout");
static_assert(offsetof(SharedArea, serverQueue) == 0, "SharedArea layout");
static_assert(offsetof(SharedArea, clientQueue) == 66012, "SharedArea layout");
static_assert(sizeof(SharedArea) == 132024, "SharedArea layout");

constexpr const char* kAreaName = "OrxMessageMemMap";
constexpr const char* kServerLockName = "OrxMsgServerSem";
constexpr const char* kClientLockName = "OrxMsgClientSem";

} // namespace orvex
