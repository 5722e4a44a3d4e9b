// libzip, and the part of OpenSSL that the zip layer checks AES members with, as the designer
// calls them: one stub per function, bound to the zip module (kwmod_zip) on its first call, so
// that neither library loads before the first archive is opened or written. Only the designer
// links these (cmake: kw_zip_on_first_use); the runtime's stand-ins link the libraries, since
// no module lies beside a published program. While the module is missing zip_open fails, and
// the calls that tell an open's failure answer without it. A new libzip or OpenSSL call in
// platform/zip needs its line here (the designer's link says which).
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <zip.h>

#include <string>

#include "platform/module/LibraryCalls.h"

namespace {
constexpr const char* kModule = "zip";

bool Missing() { return !platform::module::IsAvailable(kModule); }
}  // namespace

extern "C" zip_t* zip_open(const char* path, int flags, int* errorp) {
  if (Missing()) {
    if (errorp) *errorp = ZIP_ER_INTERNAL;
    return nullptr;
  }
  static const auto fn =
      platform::module::BindLibraryFunction<decltype(&::zip_open)>(kModule, "zip_open");
  return fn(path, flags, errorp);
}

extern "C" void zip_error_init_with_code(zip_error_t* error, int code) {
  if (Missing()) {
    error->zip_err = code;
    error->sys_err = 0;
    error->str = nullptr;
    return;
  }
  static const auto fn = platform::module::BindLibraryFunction<decltype(&::zip_error_init_with_code)>(
      kModule, "zip_error_init_with_code");
  fn(error, code);
}

extern "C" const char* zip_error_strerror(zip_error_t* error) {
  std::string why;
  if (!platform::module::Load(kModule, &why)) {
    // Kept until the thread's next call, as libzip keeps its own text in the error.
    static thread_local std::string missing;
    missing = "The zip support could not be loaded: " + why;
    return missing.c_str();
  }
  static const auto fn = platform::module::BindLibraryFunction<decltype(&::zip_error_strerror)>(
      kModule, "zip_error_strerror");
  return fn(error);
}

// clang-format off
KW_LIBRARY_START(kModule, int, zip_error_system_type, (const zip_error_t* e), (e), ZIP_ET_NONE)
KW_LIBRARY_START(kModule, int, zip_error_code_system, (const zip_error_t* e), (e), 0)
KW_LIBRARY_START(kModule, void, zip_error_fini, (zip_error_t* e), (e), (void)0)
KW_LIBRARY_CALL(kModule, int, zip_close, (zip_t* za), (za))
KW_LIBRARY_CALL(kModule, void, zip_discard, (zip_t* za), (za))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_dir_add, (zip_t* za, const char* n, zip_flags_t f), (za, n, f))
KW_LIBRARY_CALL(kModule, int, zip_encryption_method_supported, (zip_uint16_t m, int e), (m, e))
KW_LIBRARY_CALL(kModule, int, zip_error_code_zip, (const zip_error_t* e), (e))
KW_LIBRARY_CALL(kModule, void, zip_error_init, (zip_error_t* e), (e))
KW_LIBRARY_CALL(kModule, void, zip_error_set, (zip_error_t* e, int z, int s), (e, z, s))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_error_to_data, (const zip_error_t* e, void* d, zip_uint64_t n), (e, d, n))
KW_LIBRARY_CALL(kModule, int, zip_fclose, (zip_file_t* zf), (zf))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_file_add, (zip_t* za, const char* n, zip_source_t* s, zip_flags_t f), (za, n, s, f))
KW_LIBRARY_CALL(kModule, zip_error_t*, zip_file_get_error, (zip_file_t* zf), (zf))
KW_LIBRARY_CALL(kModule, int, zip_file_get_external_attributes, (zip_t* za, zip_uint64_t i, zip_flags_t f, zip_uint8_t* o, zip_uint32_t* a), (za, i, f, o, a))
KW_LIBRARY_CALL(kModule, int, zip_file_set_encryption, (zip_t* za, zip_uint64_t i, zip_uint16_t m, const char* p), (za, i, m, p))
KW_LIBRARY_CALL(kModule, int, zip_file_set_mtime, (zip_t* za, zip_uint64_t i, time_t t, zip_flags_t f), (za, i, t, f))
KW_LIBRARY_CALL(kModule, zip_file_t*, zip_fopen_index, (zip_t* za, zip_uint64_t i, zip_flags_t f), (za, i, f))
KW_LIBRARY_CALL(kModule, zip_file_t*, zip_fopen_index_encrypted, (zip_t* za, zip_uint64_t i, zip_flags_t f, const char* p), (za, i, f, p))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_fread, (zip_file_t* zf, void* b, zip_uint64_t n), (zf, b, n))
KW_LIBRARY_CALL(kModule, zip_error_t*, zip_get_error, (zip_t* za), (za))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_get_num_entries, (zip_t* za, zip_flags_t f), (za, f))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_name_locate, (zip_t* za, const char* n, zip_flags_t f), (za, n, f))
KW_LIBRARY_CALL(kModule, int, zip_register_cancel_callback_with_state, (zip_t* za, zip_cancel_callback c, void (*d)(void*), void* s), (za, c, d, s))
KW_LIBRARY_CALL(kModule, int, zip_register_progress_callback_with_state, (zip_t* za, double p, zip_progress_callback c, void (*d)(void*), void* s), (za, p, c, d, s))
KW_LIBRARY_CALL(kModule, int, zip_set_file_compression, (zip_t* za, zip_uint64_t i, zip_int32_t m, zip_uint32_t f), (za, i, m, f))
KW_LIBRARY_CALL(kModule, zip_source_t*, zip_source_buffer, (zip_t* za, const void* d, zip_uint64_t n, int f), (za, d, n, f))
KW_LIBRARY_CALL(kModule, zip_source_t*, zip_source_file_create, (const char* p, zip_uint64_t o, zip_int64_t n, zip_error_t* e), (p, o, n, e))
KW_LIBRARY_CALL(kModule, void, zip_source_free, (zip_source_t* s), (s))
KW_LIBRARY_CALL(kModule, zip_t*, zip_open_from_source, (zip_source_t* s, int f, zip_error_t* e), (s, f, e))
KW_LIBRARY_CALL(kModule, zip_source_t*, zip_source_function_create, (zip_source_callback c, void* u, zip_error_t* e), (c, u, e))
KW_LIBRARY_CALL(kModule, zip_int64_t, zip_source_seek_compute_offset, (zip_uint64_t o, zip_uint64_t l, void* d, zip_uint64_t n, zip_error_t* e), (o, l, d, n, e))
KW_LIBRARY_CALL(kModule, int, zip_stat_index, (zip_t* za, zip_uint64_t i, zip_flags_t f, zip_stat_t* s), (za, i, f, s))
KW_LIBRARY_CALL(kModule, void, zip_stat_init, (zip_stat_t* s), (s))
KW_LIBRARY_CALL(kModule, EVP_MAC*, EVP_MAC_fetch, (OSSL_LIB_CTX* c, const char* a, const char* p), (c, a, p))
KW_LIBRARY_CALL(kModule, void, EVP_MAC_free, (EVP_MAC* m), (m))
KW_LIBRARY_CALL(kModule, EVP_MAC_CTX*, EVP_MAC_CTX_new, (EVP_MAC* m), (m))
KW_LIBRARY_CALL(kModule, void, EVP_MAC_CTX_free, (EVP_MAC_CTX* c), (c))
KW_LIBRARY_CALL(kModule, int, EVP_MAC_init, (EVP_MAC_CTX* c, const unsigned char* k, size_t n, const OSSL_PARAM p[]), (c, k, n, p))
KW_LIBRARY_CALL(kModule, int, EVP_MAC_update, (EVP_MAC_CTX* c, const unsigned char* d, size_t n), (c, d, n))
KW_LIBRARY_CALL(kModule, int, EVP_MAC_final, (EVP_MAC_CTX* c, unsigned char* o, size_t* n, size_t s), (c, o, n, s))
KW_LIBRARY_CALL(kModule, OSSL_PARAM, OSSL_PARAM_construct_utf8_string, (const char* k, char* b, size_t n), (k, b, n))
KW_LIBRARY_CALL(kModule, OSSL_PARAM, OSSL_PARAM_construct_end, (void), ())
KW_LIBRARY_CALL(kModule, int, PKCS5_PBKDF2_HMAC_SHA1, (const char* p, int pn, const unsigned char* s, int sn, int i, int kn, unsigned char* o), (p, pn, s, sn, i, kn, o))
KW_LIBRARY_CALL(kModule, void, OPENSSL_cleanse, (void* p, size_t n), (p, n))
// clang-format on
