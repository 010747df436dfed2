// The edge between C callers and C++ code: `CEdge<&f>::Call` has f's signature, runs f and
// answers as f's failure does (0, nil, false, nothing) when f throws, so no C++ exception
// unwinds through the host's or a plug-in's C frames. Host routines and plug-in callbacks are
// handed out through it.
#pragma once

#include <exception>

template <auto Function>
struct CEdge;

template <typename Result, typename... Args, Result (*Function)(Args...)>
struct CEdge<Function> {
    static Result Call(Args... args) noexcept {
        try {
            return Function(args...);
        } catch (...) {
            return Result();
        }
    }
};

#if defined(_WIN32)
#define VIMO_STDCALL __stdcall
#else
#define VIMO_STDCALL
#endif

// The same edge for a stdcall callback (a window procedure on 32-bit Windows), whose calling
// convention a partial specialisation cannot tell apart: `StdcallEdge<Result, Args...>::Call<&f>`.
template <typename Result, typename... Args>
struct StdcallEdge {
    template <Result(VIMO_STDCALL* Function)(Args...)>
    static Result VIMO_STDCALL Call(Args... args) noexcept {
        try {
            return Function(args...);
        } catch (...) {
            return Result();
        }
    }
};

// The edge of a callback, as a plain function pointer: `CallbackEdge<&OnPaint>`.
template <auto Function>
inline constexpr auto CallbackEdge = &CEdge<Function>::Call;
