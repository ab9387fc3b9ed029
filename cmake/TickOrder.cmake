# The engine's frame runs over a hundred kilobytes of code, spread by the link through
# five megabytes of text with cold code between: a frame touches some sixty 4-KiB pages,
# as many as the first-level instruction TLB holds. The functions a frame runs are listed
# (src/engine/TickOrder.txt, in the order a frame calls them) and every program linked
# with the engine gets them side by side in one output section, .text.tick, ahead of the
# rest of the text: half the pages, and fewer first-level instruction cache misses. Only
# where the code lies changes, not the code.
#
# The list is of section names as GCC gives them with -ffunction-sections (".text." and
# the mangled name), one a line. scripts/tick_order.py makes it again from a callgrind
# run of the match frame; lava_tick_order_check warns in an optimised build whose program
# lacks a listed function in .text.tick, so that the list cannot go stale unseen.

# Links every user of `target` (an interface library) with the functions of `list` first.
function(lava_tick_order target list)
  file(STRINGS ${list} names REGEX "^[^#]")
  set(body "")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    if(name)
      string(APPEND body "    *(.text.${name})\n")
    endif()
  endforeach()
  # A new list makes a new script name, so that the programs are linked again.
  file(SHA1 ${list} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(script ${CMAKE_BINARY_DIR}/tick_order_${hash}.ld)
  # Added to the linker's own script (INSERT): the rest of the layout stays the default.
  file(WRITE ${script}.new "SECTIONS\n{\n  .text.tick :\n  {\n${body}  }\n}\nINSERT BEFORE .text;\n")
  file(COPY_FILE ${script}.new ${script} ONLY_IF_DIFFERENT)
  file(REMOVE ${script}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  target_link_options(${target} INTERFACE "LINKER:-T,${script}")
endfunction()

# After `program` links (optimised GCC builds: the list names GCC's clones of an optimised
# build), checks that every listed function lies in its .text.tick.
function(lava_tick_order_check program list)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_NM OR NOT CMAKE_OBJDUMP)
    return()
  endif()
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DLIST=${list}
            -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP} -P ${PROJECT_SOURCE_DIR}/cmake/TickOrderCheck.cmake
    VERBATIM)
endfunction()
