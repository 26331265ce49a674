// Owns the crash tests' way of running the program over the store's fault-injecting file
// layer: the layer goes under the store for one run and is taken away afterwards, and
// what it saw comes back.
#pragma once

#include <cstdint>

#include "support/store_fault_io.h"

namespace zr::core::testing {

using Failure = store::FaultInjectingFileSystem::Failure;

struct FaultRun {
  int64_t writes = 0;    // modifying calls the layer saw
  bool failed = false;   // a call was refused
  bool stopped = false;  // the layer stopped as a killed program would
};

// Runs `run` with the layer failing as `how` at modifying call `n` (0: never, to count);
// FailRun fails `count` calls from there.
template <typename Run>
FaultRun WithFaultAt(int64_t n, Failure how, Run&& run, int64_t count = 1) {
  store::FaultInjectingFileSystem fault(store::RealStoreFileSystem());
  if (n > 0) fault.FailAt(n, how, count);
  store::SetStoreFileSystem(&fault);
  run();
  store::SetStoreFileSystem(nullptr);
  return {fault.ModificationsSeen(), fault.Failed(), fault.Stopped()};
}

}  // namespace zr::core::testing
