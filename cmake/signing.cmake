# Throw-away Authenticode keys, made in the build tree, and engines signed with them.
find_program(OPENSSL openssl REQUIRED)
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
set(signer_dir ${PROJECT_BINARY_DIR}/signers)

# Target signer_NAME: a key, its certificate, and NAME.inc, which holds the certificate's SHA-1
# thumbprint as the elements of a C array.
function(add_signer name)
  set(base ${signer_dir}/${name})
  file(MAKE_DIRECTORY ${signer_dir})
  add_custom_command(OUTPUT ${base}.key ${base}.pem ${base}.inc
    COMMAND ${OPENSSL} genpkey -quiet -algorithm RSA -out ${base}.key
    COMMAND ${OPENSSL} req -x509 -key ${base}.key -out ${base}.pem -days 3650
            -subj "/CN=brux throw-away ${name}" -addext extendedKeyUsage=codeSigning
    COMMAND ${OPENSSL} x509 -in ${base}.pem -noout -fingerprint -sha1
            | sed "s/.*=/0x/; s/:/, 0x/g" > ${base}.inc
    COMMENT "Making the signing key of ${name}"
    VERBATIM
  )
  add_custom_target(signer_${name} DEPENDS ${base}.inc)
endfunction()

# An engine library, bin/engines/NAME.dll, whose source can include "publisher.inc". With SIGNER,
# it is signed.
function(add_engine name source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" SIGNER DEFINES)
  add_library(${name} MODULE ${source})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/engines
  )
  target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  target_include_directories(${name} PRIVATE ${signer_dir})
  target_link_options(${name} PRIVATE -s)
  add_dependencies(${name} signer_publisher)

  if(arg_SIGNER)
    set(dll $<TARGET_FILE:${name}>)
    set(base ${signer_dir}/${arg_SIGNER})
    add_dependencies(${name} signer_${arg_SIGNER})
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${base}.pem)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${OSSLSIGNCODE} sign -h sha256 -certs ${base}.pem -key ${base}.key
              -in ${dll} -out ${dll}.signed > /dev/null
      COMMAND ${CMAKE_COMMAND} -E rename ${dll}.signed ${dll}
      VERBATIM
    )
  endif()
endfunction()

add_signer(publisher)
