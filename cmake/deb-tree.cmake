# Run by cpack once the install is staged: the tree is finished by packaging/finish-deb-tree.
execute_process(COMMAND env "ZUNK_MAINTAINER=${CPACK_DEBIAN_PACKAGE_MAINTAINER}" "${CPACK_ZUNK_FINISH_DEB_TREE}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "${CPACK_PACKAGE_VERSION}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "finish-deb-tree failed")
endif()
