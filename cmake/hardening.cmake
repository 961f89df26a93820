# The hardening Debian builds its packages with: checked string and memory
# functions where the compiler can see the sizes (only with optimization,
# which it needs), a strong stack protector, position-independent programs,
# and a relocation table made read-only once every symbol is bound at start.
# The sanitizer and fuzzer builds leave it out: their run-time libraries
# replace the checked functions and do these checks their own way.
option(READFIL5_HARDEN "Build with the hardening flags of Debian's packages" ON)
set(READFIL5_HARDENED OFF)
if(READFIL5_HARDEN AND NOT READFIL5_SANITIZE AND NOT READFIL5_FUZZ)
  set(READFIL5_HARDENED ON)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(optimized "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${optimized}:-U_FORTIFY_SOURCE>" "$<${optimized}:-D_FORTIFY_SOURCE=2>"
                      -fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
