# Pictures: padding and watermarking through the picture-job object against bare libvips.
if(TARGET pictures)
  merchora_bench(bench_picture_jobs SOURCES "${CMAKE_CURRENT_LIST_DIR}/picture_jobs.cpp" LIBS pictures PkgConfig::VIPS)
endif()
