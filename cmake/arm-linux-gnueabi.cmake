# Cross build for 32-bit ARM.
#
# Debian's cross compiler (g++-arm-linux-gnueabi), tests run under qemu-arm;
# with the library stack of scripts/build-arm-sdl.sh in build-arm-sdl/ the
# handheld game and its tests are built too:
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
#
# The console's own SDK: another compiler prefix and its sysroot, e.g.
#   cmake -S . -B build-gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake \
#     -DZARNIK_CROSS_PREFIX=/opt/gp2x/bin/arm-gp2x-linux- \
#     -DZARNIK_SYSROOT=/opt/gp2x/sysroot -DZARNIK_GP2X_CONSOLE=ON -DZARNIK_TESTS=OFF

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ZARNIK_CROSS_PREFIX "arm-linux-gnueabi-" CACHE STRING
    "Cross compiler prefix: path and triplet before gcc/g++")
set(ZARNIK_SYSROOT "" CACHE PATH
    "Target root with the console's headers and libraries (empty: the cross compiler's own)")
# The console's processor is an ARM920T (ARMv4T: no CLZ, no popcount, 16 K caches).
set(ZARNIK_ARM_FLAGS "-mcpu=arm920t" CACHE STRING "Code generation flags for the target processor")

# libgcc linked in: its bit counts are called directly, not through the PLT
# (ARMv4T has no leading-zero instruction, so FirstSquare is such a call).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc")

# try_compile projects read this file again; hand them the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARNIK_CROSS_PREFIX ZARNIK_SYSROOT ZARNIK_ARM_FLAGS
     ZARNIK_ARM_SDL_PREFIX)

set(CMAKE_C_COMPILER "${ZARNIK_CROSS_PREFIX}gcc")
set(CMAKE_CXX_COMPILER "${ZARNIK_CROSS_PREFIX}g++")
# 64-bit file offsets: a 32-bit readdir or stat fails with EOVERFLOW on file
# systems whose inode numbers or directory offsets need 64 bits (ext4's
# hashed directories under qemu), and the game reads its folders.
set(CMAKE_C_FLAGS_INIT "${ZARNIK_ARM_FLAGS} -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "${ZARNIK_ARM_FLAGS} -D_FILE_OFFSET_BITS=64")

if(ZARNIK_SYSROOT)
  set(CMAKE_SYSROOT "${ZARNIK_SYSROOT}")
  # The console's own C++ runtime is far older than C++20's: carry ours.
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static-libstdc++")
  set(_zarnik_target_root "${ZARNIK_SYSROOT}")
else()
  # Debian's cross packages keep the target's libraries under /usr/<triplet>.
  get_filename_component(_zarnik_triplet "${ZARNIK_CROSS_PREFIX}" NAME)
  string(REGEX REPLACE "-$" "" _zarnik_triplet "${_zarnik_triplet}")
  set(_zarnik_target_root "/usr/${_zarnik_triplet}")
endif()

# The handheld game's static SDL 1.2, SDL_image, libpng and zlib for the
# target (scripts/build-arm-sdl.sh); found before the target root's own.
if(NOT DEFINED ZARNIK_ARM_SDL_PREFIX AND NOT ZARNIK_SYSROOT
   AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/../build-arm-sdl/stamp")
  get_filename_component(ZARNIK_ARM_SDL_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-arm-sdl" ABSOLUTE)
endif()
set(ZARNIK_ARM_SDL_PREFIX "${ZARNIK_ARM_SDL_PREFIX}" CACHE PATH
    "Prefix with the target's SDL 1.2, SDL_image, libpng and zlib (empty: none)")

# Libraries and headers come from the target only; build tools (flex) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH ${ZARNIK_ARM_SDL_PREFIX} "${_zarnik_target_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and test discovery run the target's programs through user-mode qemu.
find_program(ZARNIK_QEMU_ARM qemu-arm)
if(ZARNIK_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZARNIK_QEMU_ARM};-L;${_zarnik_target_root}")
endif()
