# Shared compile settings and the helpers that declare subsystem libraries and their tests.

add_library(lava_options INTERFACE)
target_compile_options(lava_options INTERFACE -Wall -Wextra -Wshadow -ffp-contract=off)
# Nothing reads errno after a math function, so an optimised build lets sqrt and its kin
# compile to their instructions alone: without this GCC keeps a call to the library behind
# each one, for the errno of a negative argument. The results are the same either way.
target_compile_options(lava_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-fno-math-errno>)
# A frame's code is larger than the first-level instruction cache, so every 64-byte line of
# it that a frame runs is fetched again each frame: the padding GCC puts before functions,
# jump targets and loops fills such lines with bytes that never run. Packed, the match frame
# runs fewer lines and no padding instructions. Tuned for the machine the figures are taken
# on; the code runs on any x86-64 all the same, and no flag here touches floating point.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lava_options INTERFACE
    "$<$<CONFIG:Release>:-falign-functions=1;-falign-jumps=1;-falign-loops=1;-falign-labels=1;-mtune=znver3>")
endif()
# GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lava_options INTERFACE -Wno-restrict)
  # Likewise -Wmaybe-uninitialized inside short-string copies once inlined at -O3.
  target_compile_options(lava_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endif()
# Compressed debug sections: some thirty test executables each link the whole game, and
# uncompressed they fill several gigabytes per build tree.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lava_options INTERFACE -gz)
  target_link_options(lava_options INTERFACE -gz)
endif()
if(DEFINED ENV{CI})
  target_compile_options(lava_options INTERFACE -Werror)
endif()
if(LAVA_SANITIZE)
  target_compile_options(lava_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lava_options INTERFACE -fsanitize=address,undefined)
endif()
# glm's experimental extensions (quaternion helpers, component-wise ops) are used throughout.
target_compile_definitions(lava_options INTERFACE GLM_ENABLE_EXPERIMENTAL GLM_FORCE_CTOR_INIT)

# lava_subsystem(NAME [DEPS lib...] [LIBS extern...])
# One static library per folder under src/. DEPS are the other subsystems this one may use;
# anything else it includes fails to link, which keeps the layer arrows pointing down.
function(lava_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lava_options ${ARG_DEPS} ${ARG_LIBS})
endfunction()

# lava_library(NAME DIR [RECURSE] [DEPS lib...] [LIBS extern...])
# A static library from the .cpp files of one folder (and its subfolders with RECURSE).
function(lava_library name dir)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;LIBS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lava_options ${ARG_DEPS} ${ARG_LIBS})
endfunction()

# lava_tests(LABEL [DEPS lib...])
# The .cpp files directly under tests/LABEL make one test executable, and each subfolder
# makes another (so one area builds and runs without the rest). Every test case is
# registered with CTest carrying LABEL, so `ctest -L LABEL` runs one subsystem.
function(lava_tests label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR}/${label})
  file(GLOB top CONFIGURE_DEPENDS ${root}/*.cpp)
  if(top)
    lava_test_executable(tests_${label} ${label} "${top}" "${ARG_DEPS}")
  endif()
  file(GLOB children LIST_DIRECTORIES true ${root}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      get_filename_component(sub ${child} NAME)
      file(GLOB_RECURSE subsources CONFIGURE_DEPENDS ${child}/*.cpp)
      if(subsources)
        lava_test_executable(tests_${label}_${sub} ${label} "${subsources}" "${ARG_DEPS}")
      endif()
    endif()
  endforeach()
endfunction()

function(lava_test_executable target label sources deps)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${label} ${deps} lava_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE LAVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${label} ENVIRONMENT "LAVA_ARENA_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/TickOrder.cmake)
