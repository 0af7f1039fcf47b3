// CVJBufferMutex: the decoded content of an analysis file, with the
// recursive mutex that every positioned read (seek then read) holds, and the
// reads that stay inside the content: a read past its end is the container's
// short-read error, never a read out of bounds.
#pragma once

#include <cstdarg>
#include <mutex>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"

namespace vj {

class CVJBufferMutex : public CVJBuffer {
 public:
  // Kinds of the container's errors (the kind is not stored in the error).
  enum eVJDError : unsigned {
    VJDERR_AUCUNE = 0,
    VJDERR_SEEK = 3,
    VJDERR_ENTETE = 6,
    VJDERR_VERSION = 7,
    VJDERR_LECTURE = 11,
    VJDERR_PARTIE = 12,
    VJDERR_CHECKSUM = 13,
  };

  CVJBufferMutex() = default;

  std::recursive_mutex& clGetMutex() { return m_clMutex; }

  // The name given as information 1 (file name) of the errors.
  void SetNomErreur(const wchar_t* psz) { m_sNomErreur = psz; }
  const wchar_t* pszGetNomErreur() const { return m_sNomErreur.pszGet(); }

  // Throws the container's error: level 2, system code 0, user message
  // nMessage formatted with the arguments, the file name as information 1.
  // Kind 0 does nothing.
  void xThrowVJD(eVJDError eKind, unsigned nMessage, ...) const;
  // The same error, built into pclErreur without throwing.
  void SetErreurVJD(CXError* pclErreur, eVJDError eKind, unsigned nMessage, va_list args) const;

  // The cursor at the low 32 bits of o; beyond the content's end is kind 3
  // (the end itself is allowed).
  void xSeekVJD(i64 o);
  // n bytes at the cursor; fewer left is kind 11 with the debug text of the
  // bytes asked and read (the cursor then is at the end).
  void xLitVJD(void* p, u64 n);
  template <typename T>
  T xLitVJD() {
    T v{};
    xLitVJD(&v, sizeof(T));
    return v;
  }
  // A string of the mode of the format version (mode 2 in code page nCodePage
  // below 2560, mode 4 from 2560 on); one with no end in the content is kind 11.
  void xLitChaine(CTString* pcl, u16 wVersion, unsigned nCodePage = 1252);
  // A string into a fixed array of nCapacite characters (cut, terminated).
  void xLitChaine(wchar_t* p, int nCapacite, u16 wVersion, unsigned nCodePage = 1252);
  static EModeTString s_eMode(u16 wVersion);

  // The end of the marked section being read (CVJDSection); reads stop there
  // as they stop at the content's end. No section: the content's end.
  u64 dwGetLimite() const { return m_nLimite; }
  void SetLimite(u64 n) { m_nLimite = n; }
  // Bytes left before the limit.
  u64 dwGetReste() const {
    const u64 nFin = m_nLimite < dwGetSize() ? m_nLimite : dwGetSize();
    return dwGetOffset() < nFin ? nFin - dwGetOffset() : 0;
  }
  // A read that went past the limit (a string, a dynamic value): the cursor
  // to the limit and the short-read error.
  void xVerifieLimite();

 private:
  void __SetErreurVJD(CXError* pclErreur, eVJDError eKind, unsigned nMessage, ...) const;
  std::recursive_mutex m_clMutex;
  CTString m_sNomErreur;
  u64 m_nLimite = ~u64{0};
};

}  // namespace vj
