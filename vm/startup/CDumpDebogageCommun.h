// CDumpDebogageCommun: the information block of a debug dump (who and what
// was dumped, when, and the error being dumped) and the reader of the dump
// container (layout: FormatDump.h).
//
// Reading (__eChargeFichier) checks every length that the container gives
// (H, I, D, E) against the bytes that remain before reading them. Results:
// formatdump::kCHARGE_OK, kCHARGE_FICHIER (the file's error copied out),
// kCHARGE_INVALIDE, kCHARGE_REFUSE, or a loader's own result. The
// three loaders answer 0 here; a reader overrides the parts it wants.
//
// One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "util/strings/CTString.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

class CDebogageErreur;
class CVJBuffer;
class CVJBufferMark;
class CXError;
class CXFile;

class CDumpDebogageCommun {
 public:
  CDumpDebogageCommun() = default;
  CDumpDebogageCommun(const CDumpDebogageCommun&) = delete;
  CDumpDebogageCommun& operator=(const CDumpDebogageCommun&) = delete;
  virtual ~CDumpDebogageCommun();

  // The loaders of the three parts: the file stands at the part's first
  // byte, nLongueur bytes are there (checked). 0: go on.
  virtual int __veChargeInfo(CXFile& clFichier, unsigned int nLongueur, CXError* pclErreur);
  virtual int __veChargeDump(CXFile& clFichier, unsigned int nLongueur, CXError* pclErreur);
  // A version-1 dump: its header buffer, decoded on demand.
  virtual int __veChargeDumpVersion1(CVJBuffer& clBuffer, CXError* pclErreur);

  // The information block as a section (version 3) / read back (versions
  // 1 to 3); false only when the error's dump cannot be read. Damaged
  // bytes throw the buffer's error.
  void _SerialiseInfo(CVJBufferMark& cl) const;
  bool _bDeserialise(CVJBufferMark& cl, CXError* pclErreur);

  // Reads a dump: offset 0 opens the path as a typed dump file; any other
  // offset opens it as a plain file and reads the container found there
  // (a dump inside an audit).
  int eChargeDump(const wchar_t* pszChemin, long long nOffset, CXError* pclErreur);
  // Reads the container at the file's position. bInclus: the container
  // lies inside another file (a version-1 dump is then not decoded).
  int __eChargeFichier(CXFile& clFichier, bool bInclus, CXError* pclErreur);

  // Reads nLongueur coded bytes from the file, decodes them with the dump
  // password and makes them the buffer's plain content, its cursor at 0;
  // false (the error filled for a file error) when they do not decode.
  static bool _s_bChargeBufferCode(CXFile& clFichier, unsigned int nLongueur, CVJBufferMark& clBuffer,
                                   CXError* pclErreur);

  // The error dumped (one reference held; the previous one released).
  void SetErreurDump(CDebogageErreur* pcl);
  CDebogageErreur* pclGetErreurDump() const { return m_pclErreurDump; }

  CTString m_strExecutable;
  CTString m_strVersion;      // of the application's first library file
  CTString m_strLabel;        // its source-control label
  CDateTimeBase m_clDate;
  CTString m_strStandard;     // the standard-functions component's text
  CTString m_strUtilisateur;  // the user-rights feature's current user
  CTString m_strCommunication;  // the communication component's text

 private:
  CDebogageErreur* m_pclErreurDump = nullptr;
};

}  // namespace vj
