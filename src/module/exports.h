// The C interface of libprecificacao: what the suite's host calls, in this
// order: DBSyncXE, optionally SetEmpresa, Ex_F_PrecificacaoProdutos as often as
// it likes, LibExit, then it unloads the library. A host that unloads without
// LibExit, or ends its process without unloading, is safe too.
//
// No call lets an exception out. A call that fails stores its error's message
// for the calling thread; LastErrorMessage returns it (UTF-8), or an empty text
// when the thread's last call succeeded. A call before DBSyncXE has connected,
// or any call but LibExit after LibExit, fails with its own message.
//
// The calls may come from several threads: they take turns, one at a time
// (a call waits while another thread is inside one, including a modal screen
// or RunModuleEventLoop). The screens belong to the thread that opened the
// first one.
//
// Calling convention: on Linux and 64-bit builds the platform's C convention.
// A 32-bit Windows build must keep the suite's shapes: the register
// convention (EAX, EDX, ECX, callee removes stack arguments) for DBSyncXE and
// Ex_F_PrecificacaoProdutos, stdcall for SetEmpresa (one double on the stack).
// PRECIFICACAO_REGISTER_CALL and PRECIFICACAO_STDCALL carry them; nothing
// else needs to change for such a build.
#pragma once

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define PRECIFICACAO_REGISTER_CALL __attribute__((regparm(3), stdcall))
#define PRECIFICACAO_STDCALL __attribute__((stdcall))
#define PRECIFICACAO_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define PRECIFICACAO_REGISTER_CALL
#define PRECIFICACAO_STDCALL
#define PRECIFICACAO_EXPORT __declspec(dllexport)
#else
#define PRECIFICACAO_REGISTER_CALL
#define PRECIFICACAO_STDCALL
#define PRECIFICACAO_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Configures the session's main connection from the connection text (lines
// "SERVER NAME=", "USER NAME=", "PASSWORD=", "DEFAULT COMPANY=" in the host's
// 8-bit code page) and opens it, running the session steps. The first two
// arguments are ignored. A second call closes the open connection and opens
// it again with the new text.
PRECIFICACAO_EXPORT void PRECIFICACAO_REGISTER_CALL DBSyncXE(int32_t ignoredFirst, int32_t ignoredSecond,
                                                             const char* connectionText);

// Stores the company code in the database session.
PRECIFICACAO_EXPORT void PRECIFICACAO_STDCALL SetEmpresa(double codigoEmpresa);

// Opens a new pricing screen; the low byte of modal, when non-zero, shows it
// modally (returning when it closes), otherwise modelessly (returning at once).
PRECIFICACAO_EXPORT void PRECIFICACAO_REGISTER_CALL Ex_F_PrecificacaoProdutos(int32_t ignored, int32_t modal);

// Releases the module: the search dialogs, the session (closing its
// connections) and the user-interface platform. A second call does nothing.
PRECIFICACAO_EXPORT void LibExit(void);

// The message of the calling thread's last failed call, or "" after a call
// that succeeded. The text stays valid until the thread's next call.
PRECIFICACAO_EXPORT const char* LastErrorMessage(void);

// For hosts without a user-interface event loop of their own: processes the
// module's window events until no window of the module is visible any more
// (a modeless screen closed by the user). Returns at once when none is.
PRECIFICACAO_EXPORT void RunModuleEventLoop(void);

#ifdef __cplusplus
}
#endif
