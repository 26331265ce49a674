// Owns where the benchmark finds what it runs besides itself: the demo data and the fetch
// rows' server script of the source tree and the programs of its own build, as the build's
// configuration names them, so that it runs from any build directory.
#pragma once

namespace zr::bench {

inline const char* DemoDataDirectory() {
  return ZR_BENCH_DEMO_DATA;
}
inline const char* ZephreadProgram() {
  return ZR_BENCH_ZEPHREAD;
}
inline const char* ZpacketProgram() {
  return ZR_BENCH_ZPACKET;
}
inline const char* FetchServerScript() {
  return ZR_BENCH_FETCH_SERVER;
}

}  // namespace zr::bench
