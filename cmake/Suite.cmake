# Build conventions shared by every folder.

set(SUITE_OUT "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "Root of the fixed output places: dist/, sim/, tools/")
option(SUITE_WERROR   "Treat warnings as errors (CI)" OFF)
option(SUITE_SANITIZE "Native only: AddressSanitizer + UndefinedBehaviorSanitizer" OFF)
option(SUITE_FUZZ     "Native clang only: build the libFuzzer targets" OFF)
set(SUITE_FUZZ_SECONDS 20 CACHE STRING "Length of each fuzz smoke test in seconds")

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(SUITE_WERROR)
    add_compile_options(-Werror)
  endif()
elseif(MSVC)
  add_compile_options(/W4 /utf-8)
  if(SUITE_WERROR)
    add_compile_options(/WX)
  endif()
endif()

if(WIN32)
  # Unicode Win32 throughout; keep the headers lean.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                          _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  set(SUITE_WINEPREFIX "${SUITE_OUT}/wineprefix" CACHE PATH "Wine prefix of this build")
  configure_file(${CMAKE_SOURCE_DIR}/tools/wine/wine-run.in
                 ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
elseif(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

enable_testing()
include(GoogleTest)

# Places: what ships, the virtual card, helper tools.
function(suite_ship target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_OUT}/dist)
  suite_strip(${target})
endfunction()

# suite_strip(target): the program without its debug information, which
# Wine reads into private memory at every start (11 MB of the panel's 14).
# The symbols go to SUITE_OUT/symbols/TARGET.debug, named in the program
# (a GNU debug link), for the debugger and for reading crash dumps.
function(suite_strip target)
  if(NOT MINGW OR NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP)
    return()   # MSVC keeps its symbols apart (PDB) already
  endif()
  set(symbols ${SUITE_OUT}/symbols/${target}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_OUT}/symbols
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${symbols}
    COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${symbols} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

function(suite_sim target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${SUITE_OUT}/sim
    LIBRARY_OUTPUT_DIRECTORY ${SUITE_OUT}/sim
    PREFIX "")
endfunction()

function(suite_tool target)
  if(SUITE_SANITIZE)
    return()   # instrumented copies stay in their own tree
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_OUT}/tools)
endfunction()

# suite_gtest(NAME SOURCES ... [LIBS ...] [PORTABLE] [ENV VAR=VALUE ...] [SERIAL]
#             [LOCK NAME])
# A GoogleTest executable. Under the Windows build it runs through Wine; with
# PORTABLE it is also built and run natively under the sanitizers. LOCK: its
# tests never run at the same time as each other or as other tests holding
# that lock (things the whole display shares, such as hot keys).
function(suite_gtest name)
  cmake_parse_arguments(T "PORTABLE;SERIAL" "LOCK" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT WIN32 AND NOT T_PORTABLE)
    return()
  endif()
  if(NOT WIN32 AND NOT SUITE_SANITIZE)
    return()   # the optimised native build carries tools and benchmarks only
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set(props ENVIRONMENT "SUITE_OUT=${SUITE_OUT};${T_ENV}")
  if(WIN32)
    # On the scale of the end-to-end tests (see tools/test.sh): a unit test
    # under Wine keeps a whole processor busy while it runs.
    list(APPEND props PROCESSORS 2)
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(T_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()

# suite_fuzz(NAME SOURCES ... [LIBS ...]): a libFuzzer target plus a smoke test
# that runs it for SUITE_FUZZ_SECONDS on its seed corpus.
function(suite_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT SUITE_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  add_test(NAME fuzz.${name}
           COMMAND ${CMAKE_COMMAND} -E env
                   sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${SUITE_FUZZ_SECONDS} -print_final_stats=1 '${corpus}' ${F_CORPUS}"
                   $<TARGET_FILE:${name}>)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz
                       TIMEOUT 600)
endfunction()

# suite_e2e(NAME SCRIPT [SERIAL] [ENV ...]): an end-to-end test, a bash script
# that drives programs under Wine on a virtual display and in a Wine prefix of
# its own (tests/e2e/own_prefix.sh). A Wine program, its server and its X
# server keep about two processors busy, so CTest counts each test as two.
# SERIAL for tests whose real input (drags, hover timing) suffers when the
# machine is busy: they count as three, so fewer others run beside them.
# End-to-end tests are the long ones: a cost makes CTest start them first, and
# the short unit tests fill the gaps (else they start last, one after another).
function(suite_e2e name script)
  cmake_parse_arguments(E "SERIAL" "" "ENV" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  add_test(NAME e2e.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/own_prefix.sh ${script})
  set(processors 2)
  set(cost 100)
  if(E_SERIAL)
    set(processors 3)
    set(cost 300)
  endif()
  set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS ${processors} COST ${cost}
    ENVIRONMENT "SUITE_OUT=${SUITE_OUT};SUITE_SOURCE=${CMAKE_SOURCE_DIR};SUITE_WINE_RUN=${CMAKE_BINARY_DIR}/wine-run;WINEPREFIX=${SUITE_WINEPREFIX};${E_ENV}")
endfunction()

# The native packer the Windows build runs to make payloads.
set(LIBXPACK "${SUITE_OUT}/tools/libxpack" CACHE FILEPATH "Native libxpack command")

# Adds every subfolder of the calling folder that has a CMakeLists.txt: a
# folder adds itself, with no central list to edit. EXCEPT names folders the
# caller has added already (one that others depend on comes first).
function(suite_add_subfolders)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    get_filename_component(child_name ${child} NAME)
    if(child_name IN_LIST S_EXCEPT)
      continue()
    endif()
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A program with a wide entry point (wWinMain / wmain). MinGW needs to be
# told; MSVC finds it by itself.
function(suite_wide_entry target)
  if(MINGW)
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()
