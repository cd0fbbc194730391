# The simulation without GoogleTest: the simulated bus on its virtual clock, the simulated
# compact devices and keypads, the descriptor builder. The tests and tools/sim_bench use it,
# so it is built by every preset but the fuzz one.
set(KESTREL_SIMULATION_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/support/simulated_bus.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/virtual_clock.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/koralink_can_bridge.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/compact/sim_compact_device.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/compact/sim_channel_frames.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/compact/sim_bench_devices.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/compact/sim_canopen_keypad.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/compact/sim_upgradable_device.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/compact/kd_descriptor_builder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/core/sim_full_device.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/core/sim_full_device_log.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/core/firmware_file_builder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/core/sim_bootloader.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/core/sim_device_image.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/core/bench_full_device.cpp)
add_library(kestrel_simulation STATIC ${KESTREL_SIMULATION_SOURCES})
target_include_directories(kestrel_simulation PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kestrel_simulation PUBLIC kestrel_compact)
