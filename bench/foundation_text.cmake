# Foundation text work against its baselines: tree parsing against bare expat, MD5 against
# OpenSSL, Base64 encoding against OpenSSL's EVP_EncodeBlock.
if(NOT TARGET foundation)
  return()
endif()
find_package(OpenSSL REQUIRED)
pkg_check_modules(BENCH_EXPAT REQUIRED IMPORTED_TARGET expat)
merchora_bench(bench_foundation_text SOURCES "${CMAKE_CURRENT_LIST_DIR}/foundation_text.cpp"
  LIBS foundation PkgConfig::BENCH_EXPAT OpenSSL::Crypto)
