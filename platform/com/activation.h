// Activation: per-thread COM initialisation, creation of objects by CLSID
// or ProgID, in-process class registration, module loading and unloading,
// and the GUID text functions. Called by the components (host classes,
// their own collections) and by the host; tested in
// tests/platform/com/activation_test.cc.
//
// How a class is found: first among the class objects the process
// registered with CoRegisterClassObject, then in the cache of class objects,
// then through the registry: HKCR\CLSID\{clsid}\InprocServer32 names the
// module file; the runtime loads it (dlopen; the file stays loaded until
// CoFreeUnusedLibraries finds it idle), calls its DllMain(handle,
// DLL_PROCESS_ATTACH, null) once per load, asks its DllGetClassObject for
// IClassFactory and caches that class object by CLSID. Later creations of
// the class use the cache without reading the registry.
//
// A module exports, with C linkage: DllMain, DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer and DllUnregisterServer (the types are
// below). DLL_THREAD_ATTACH / DETACH are never sent: this runtime starts no
// threads and does not watch the program's threads.
//
// Class objects: holding one (from CoGetClassObject) does not keep its
// module loaded; IClassFactory::LockServer does.
#ifndef PLATFORM_COM_ACTIVATION_H_
#define PLATFORM_COM_ACTIVATION_H_

#include <string>

#include "platform/com/com_interfaces.h"
#include "platform/com/com_types.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// Signatures of the module entry points.
using DllMainFunction = BOOL (*)(HINSTANCE module, DWORD reason, void* reserved);
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Per-thread initialisation count. The first call on a thread answers S_OK,
// later ones S_FALSE; asking for the other concurrency model than the
// thread has answers RPC_E_CHANGED_MODE (and does not count). CoInitialize
// is CoInitializeEx with COINIT_APARTMENTTHREADED.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD model);
// Lowers the count; at 0 the thread is no longer initialised. Extra calls
// are ignored.
void CoUninitialize();

// Creates one object of the class and answers its interface `riid` (one
// reference for the caller). Failures: E_POINTER (null ppv);
// CO_E_NOTINITIALIZED (thread not initialised); REGDB_E_CLASSNOTREG (no such
// class, or no in-process server in `context`); the module loading errors of
// CoGetClassObject; and whatever the class factory answers
// (CLASS_E_NOAGGREGATION, E_NOINTERFACE, ...). *ppv is null on failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** ppv);
// The class object of `clsid` for `riid` (one reference for the caller).
// Besides the failures above: HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when
// the module file cannot be loaded, HRESULT_FROM_WIN32(ERROR_DLL_INIT_FAILED)
// when its DllMain answers 0, CO_E_ERRORINDLL when it lacks
// DllGetClassObject, and the failure of its DllGetClassObject
// (CLASS_E_CLASSNOTAVAILABLE for a class it does not serve).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID riid,
                         void** ppv);

constexpr DWORD REGCLS_MULTIPLEUSE = 1;
// Makes `class_object` (an IClassFactory) the class object of `clsid` for
// the whole process, ahead of the registry, until CoRevokeClassObject with
// the answered cookie. The runtime holds one reference meanwhile. E_INVALIDARG
// for an object without IClassFactory; a CLSID registered already answers
// CO_E_OBJISREG.
constexpr HRESULT CO_E_OBJISREG = MakeHResult(0x800401FCu);
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* class_object, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Unloads every module the runtime loaded whose DllCanUnloadNow answers S_OK
// and through which no activation is running: its cached class objects are
// released, DllMain(DLL_PROCESS_DETACH) is called and the file is closed.
// DllCanUnloadNow runs with the class cache held and must not activate
// classes. A class object pointer kept from CoGetClassObject without
// LockServer is dangling once its module is unloaded.
//
// The last Release of an object still runs a few instructions of module
// code after the module's lock count reached 0. The classes are apartment
// threaded: when objects are released on the thread that calls
// CoFreeUnusedLibraries, nothing can overlap. A program that releases
// objects on other threads at the same time uses CoFreeUnusedLibrariesEx
// with a delay instead.
void CoFreeUnusedLibraries();
// As CoFreeUnusedLibraries, but a module is unloaded only when every call
// over at least `delay_ms` milliseconds found it idle: the first call that
// finds it idle starts its clock, a call that finds it busy stops it.
// `reserved` must be 0. CoFreeUnusedLibraries is CoFreeUnusedLibrariesEx(0, 0).
void CoFreeUnusedLibrariesEx(DWORD delay_ms, DWORD reserved);

// ProgID -> CLSID through HKCR\<ProgID>\CLSID; a ProgID without a CLSID key
// but with CurVer is followed to the ProgID that CurVer names.
// CO_E_CLASSSTRING for an unknown ProgID, E_INVALIDARG for null arguments.
HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid);
// CLSID -> the default value of HKCR\CLSID\{clsid}\ProgID, as a new string
// that the caller frees with CoTaskMemFree. REGDB_E_CLASSNOTREG when the
// class or its ProgID key is missing.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progid);
// "{...}" text to CLSID; CO_E_CLASSSTRING for anything else.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and a zero into `buffer`;
// answers 39 (characters with the zero), or 0 when `size` is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
constexpr int32_t RPC_S_OK = 0;
// A new random (version 4) UUID; answers RPC_S_OK.
int32_t UuidCreate(UUID* uuid);

void* CoTaskMemAlloc(size_t bytes);
void* CoTaskMemRealloc(void* block, size_t bytes);
void CoTaskMemFree(void* block);

// Self-registration of a module file, as the platform's registration tool
// does it: loads the module (a path in either form), calls its
// DllRegisterServer or DllUnregisterServer and answers that result. The
// module stays loaded until CoFreeUnusedLibraries. The loading failures are
// those of CoGetClassObject; a module without the entry point answers
// HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND). The calling thread need not be
// initialised.
HRESULT RegisterServerModule(const std::wstring& path);
HRESULT UnregisterServerModule(const std::wstring& path);
// The handle of a module file the runtime has loaded, or null (also after
// CoFreeUnusedLibraries unloaded it).
HMODULE FindLoadedModule(const std::wstring& path);

#endif  // PLATFORM_COM_ACTIVATION_H_
