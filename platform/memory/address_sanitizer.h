// PLATFORM_ADDRESS_SANITIZER: 1 when the compiler builds this code with AddressSanitizer, as the
// compiler itself tells (GCC's __SANITIZE_ADDRESS__, clang's __has_feature), whichever build
// switch or hand-given flags turned it on.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_HWADDRESS__)
#define PLATFORM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(hwaddress_sanitizer)
#define PLATFORM_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PLATFORM_ADDRESS_SANITIZER
#define PLATFORM_ADDRESS_SANITIZER 0
#endif
