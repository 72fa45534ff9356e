// SPDX-License-Identifier: MIT
// Whether a test build runs under ThreadSanitizer or AddressSanitizer, for the few tests that must
// know.
#pragma once

// GCC defines __SANITIZE_THREAD__, Clang answers __has_feature.
#if defined(__SANITIZE_THREAD__)
#define ZORVE_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZORVE_TEST_THREAD_SANITIZER 1
#endif
#endif
#ifndef ZORVE_TEST_THREAD_SANITIZER
#define ZORVE_TEST_THREAD_SANITIZER 0
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZORVE_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVE_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZORVE_TEST_ADDRESS_SANITIZER
#define ZORVE_TEST_ADDRESS_SANITIZER 0
#endif

namespace zorve::test {

inline constexpr bool kThreadSanitizer = ZORVE_TEST_THREAD_SANITIZER;
inline constexpr bool kAddressSanitizer = ZORVE_TEST_ADDRESS_SANITIZER;

} // namespace zorve::test
