# Included from the top CMakeLists.txt, so that its settings and capsule_sign() are seen everywhere.
# Update drivers are signed with Authenticode; the setup trusts one public key, a build setting. With no key given,
# the build makes a development key pair in its own folder once and keeps it: capsules signed with it are trusted
# only by firmware built in that folder. See the README for using a real key.
find_program(CAPSULE_OPENSSL openssl REQUIRED)
find_program(CAPSULE_SBSIGN sbsign REQUIRED)

set(CAPSULE_SIGNING_KEY "" CACHE FILEPATH "Private key (PEM) that signs update drivers; empty: a development key")
set(CAPSULE_SIGNING_CERT "" CACHE FILEPATH "Certificate (PEM) of the signing key; empty: the development one")
set(CAPSULE_TRUSTED_KEY "" CACHE FILEPATH
    "Public key (DER or PEM) that the setup trusts for update drivers; empty: the signing certificate's key")

set(CAPSULE_KEY_DIR ${CMAKE_BINARY_DIR}/keys)
file(MAKE_DIRECTORY ${CAPSULE_KEY_DIR})

# A self-signed RSA key pair and certificate, made once: `capsule_make_key(<name> <common name>)`.
function(capsule_make_key name common_name)
  set(key ${CAPSULE_KEY_DIR}/${name}.key)
  set(cert ${CAPSULE_KEY_DIR}/${name}.crt)
  if(NOT EXISTS ${key} OR NOT EXISTS ${cert})
    execute_process(
      COMMAND ${CAPSULE_OPENSSL} req -new -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=${common_name}"
              -keyout ${key} -out ${cert}
      RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "could not make the key pair ${name} with openssl")
    endif()
  endif()
endfunction()

if(NOT CAPSULE_SIGNING_KEY OR NOT CAPSULE_SIGNING_CERT)
  capsule_make_key(development "Kestrelon development update key")
  set(CAPSULE_SIGNING_KEY_FILE ${CAPSULE_KEY_DIR}/development.key)
  set(CAPSULE_SIGNING_CERT_FILE ${CAPSULE_KEY_DIR}/development.crt)
else()
  set(CAPSULE_SIGNING_KEY_FILE ${CAPSULE_SIGNING_KEY})
  set(CAPSULE_SIGNING_CERT_FILE ${CAPSULE_SIGNING_CERT})
endif()

# The trusted key as the firmware reads it: a DER SubjectPublicKeyInfo.
set(CAPSULE_TRUSTED_KEY_FILE ${CAPSULE_KEY_DIR}/trusted.der)
if(CAPSULE_TRUSTED_KEY)
  set(capsule_key_command ${CAPSULE_OPENSSL} pkey -pubin -in ${CAPSULE_TRUSTED_KEY} -outform DER -out ${CAPSULE_TRUSTED_KEY_FILE})
  set(capsule_key_source ${CAPSULE_TRUSTED_KEY})
else()
  set(capsule_key_command ${CAPSULE_OPENSSL} x509 -in ${CAPSULE_SIGNING_CERT_FILE} -pubkey -noout -out ${CAPSULE_KEY_DIR}/trusted.pem
      COMMAND ${CAPSULE_OPENSSL} pkey -pubin -in ${CAPSULE_KEY_DIR}/trusted.pem -outform DER
              -out ${CAPSULE_TRUSTED_KEY_FILE})
  set(capsule_key_source ${CAPSULE_SIGNING_CERT_FILE})
endif()
add_custom_command(OUTPUT ${CAPSULE_TRUSTED_KEY_FILE} COMMAND ${capsule_key_command} DEPENDS ${capsule_key_source}
                   COMMENT "Extracting the public key that the setup trusts for update drivers" VERBATIM)
add_custom_target(capsule_trusted_key DEPENDS ${CAPSULE_TRUSTED_KEY_FILE})

# Signs a PE image: `capsule_sign(INPUT <file> OUTPUT <file> [KEY <key> CERT <cert>] DEPENDS <targets>)`.
function(capsule_sign)
  cmake_parse_arguments(PARSE_ARGV 0 SIGN "" "INPUT;OUTPUT;KEY;CERT" "DEPENDS")
  if(NOT SIGN_KEY)
    set(SIGN_KEY ${CAPSULE_SIGNING_KEY_FILE})
    set(SIGN_CERT ${CAPSULE_SIGNING_CERT_FILE})
  endif()
  add_custom_command(
    OUTPUT ${SIGN_OUTPUT}
    COMMAND ${CAPSULE_SBSIGN} --key ${SIGN_KEY} --cert ${SIGN_CERT} --output ${SIGN_OUTPUT} ${SIGN_INPUT}
    DEPENDS ${SIGN_INPUT} ${SIGN_DEPENDS}
    COMMENT "Signing ${SIGN_OUTPUT}"
    VERBATIM)
endfunction()
