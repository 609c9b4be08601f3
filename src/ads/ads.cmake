# The game's advertising identifiers: settings of the build (-DSTARLANCE_AD_...=...). The defaults are
# the advertising service's published sample identifiers, so a build that is not given its
# own never requests live advertisements.
set(STARLANCE_AD_APP_ID "ca-app-pub-3940256099942544~3347511713" CACHE STRING "Advertising application identifier")
set(STARLANCE_AD_APP_TEST_ID "ca-app-pub-3940256099942544~3347511713" CACHE STRING "Advertising application identifier for test use")
set(STARLANCE_AD_REWARDED_UNIT "ca-app-pub-3940256099942544/5224354917" CACHE STRING "Rewarded advertisement unit of the game scene")
# The ending screen has a rewarded unit of its own: by default the service's other published
# sample rewarded unit, so the two screens' advertisements are told apart in its reports.
set(STARLANCE_AD_REWARDED_END_UNIT "ca-app-pub-3940256099942544/1712485313" CACHE STRING "Rewarded advertisement unit of the ending screen")
# A build folder configured when both screens shared one sample unit moves to the new default.
if(STARLANCE_AD_REWARDED_END_UNIT STREQUAL "ca-app-pub-3940256099942544/5224354917")
  set_property(CACHE STARLANCE_AD_REWARDED_END_UNIT PROPERTY VALUE "ca-app-pub-3940256099942544/1712485313")
endif()
set(STARLANCE_AD_REWARDED_TEST_UNIT "ca-app-pub-3940256099942544/5224354917" CACHE STRING "Rewarded advertisement unit for test use")
set(STARLANCE_AD_INTERSTITIAL_UNIT "ca-app-pub-3940256099942544/1033173712" CACHE STRING "Interstitial advertisement unit")
set(STARLANCE_AD_INTERSTITIAL_TEST_UNIT "ca-app-pub-3940256099942544/1033173712" CACHE STRING "Interstitial advertisement unit for test use")
set(STARLANCE_AD_TEST_DEVICE "00000000000000000000000000000000" CACHE STRING "Test-device identifier (32 upper-case hexadecimal digits)")

# The values become C++ string literals: only the characters identifiers are made of.
foreach(var APP_ID APP_TEST_ID REWARDED_UNIT REWARDED_END_UNIT REWARDED_TEST_UNIT INTERSTITIAL_UNIT INTERSTITIAL_TEST_UNIT)
  if(NOT STARLANCE_AD_${var} MATCHES "^[A-Za-z0-9~/._-]*$")
    message(FATAL_ERROR "STARLANCE_AD_${var} may hold only letters, digits and ~ / . _ -")
  endif()
  target_compile_definitions(starlance_game PUBLIC STARLANCE_AD_${var}="${STARLANCE_AD_${var}}")
endforeach()
if(NOT STARLANCE_AD_TEST_DEVICE MATCHES "^[0-9A-F]+$" OR NOT STARLANCE_AD_TEST_DEVICE MATCHES "^................................$")
  message(FATAL_ERROR "STARLANCE_AD_TEST_DEVICE must be 32 upper-case hexadecimal digits")
endif()
target_compile_definitions(starlance_game PUBLIC STARLANCE_AD_TEST_DEVICE="${STARLANCE_AD_TEST_DEVICE}")
