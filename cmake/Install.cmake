# `cmake --install` puts the two programs into bin/ and the README, the docs and the examples
# into share/doc/varnock-quillet/; `cpack` packs the same files into the release archive of
# the platform built for (scripts/release).
set(CMAKE_INSTALL_DOCDIR share/doc/varnock-quillet CACHE PATH "Documentation and examples")
include(GNUInstallDirs)

# A tree built without one of the programs installs the other.
foreach(program varnock quillet)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The examples' scripts stay executable. A user gets the documents and the example inputs
# only: no file of git's (.gitignore, .gitattributes), not the developers' document of the
# code (docs/internals.md), and none of the files that the examples write when they are run
# in the source tree.
install(DIRECTORY docs examples DESTINATION ${CMAKE_INSTALL_DOCDIR} USE_SOURCE_PERMISSIONS
        PATTERN ".git*" EXCLUDE
        REGEX "/docs/internals\\.md$" EXCLUDE
        REGEX "/examples/quillet/(.*/)?(run\\.(lst|obs|pif)|instructions\\.lst)$" EXCLUDE
        REGEX "/examples/varnock/lpf$" EXCLUDE
        REGEX "/examples/workflow/([^/]+\\.(lst|obs|pif|out)|tarn\\.lpf|tarn\\.hob|tarn_lake\\.gag)$" EXCLUDE)

# varnock-quillet-<version>-linux-x86_64.tar.gz, varnock-quillet-<version>-windows-x86_64.zip
string(TOLOWER "${CMAKE_SYSTEM_NAME}" package_system)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" package_processor)
if(package_processor MATCHES "^(x86_64|amd64)$")
  set(package_processor x86_64)
endif()
set(CPACK_PACKAGE_NAME varnock-quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME varnock-quillet-${PROJECT_VERSION}-${package_system}-${package_processor})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_STRIP_FILES ON)
endif()
include(CPack)
