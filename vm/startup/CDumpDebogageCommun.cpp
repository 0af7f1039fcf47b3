/*
 * Loads a dump container from a file and converts its information block to and from a buffer
 * section. eChargeDump opens the path and passes the file to __eChargeFichier, which decodes the
 * header, then calls the loaders for the information and dump parts in file order. A marker in the
 * plain bytes of the header separates this layout from version 1, which goes to a loader of its
 * own. _SerialiseInfo and _bDeserialise mirror each other and must change together, with the error
 * nested as a separately coded buffer.
 */
#include "vm/startup/CDumpDebogageCommun.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/files/CVJFile.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/startup/FormatDump.h"

namespace vj {

using namespace formatdump;

namespace {

// The bytes left in the file after its position.
i64 nReste(CXFile& cl) {
  // A position beyond the end yields 0, not a negative count: size 100 and position 120 give 0.
  const i64 n = cl.xoGetSize() - cl.oGetOffset();
  return n > 0 ? n : 0;
}

// On a short read n keeps its former value. The bytes are copied in the processor's own order,
// without any alignment requirement.
bool bLitU32(CXFile& cl, u32& n) {
  u8 aby[4];
  u32 nLu = 0;
  cl.xRead(aby, 4, &nLu);
  if (nLu != 4) return false;
  std::memcpy(&n, aby, 4);
  return true;
}

// A length read from the file, refused when more than what remains.
bool bLitLongueur(CXFile& cl, u32& n) { return bLitU32(cl, n) && static_cast<i64>(n) <= nReste(cl); }

}  // namespace

CDumpDebogageCommun::~CDumpDebogageCommun() { SetErreurDump(nullptr); }

void CDumpDebogageCommun::SetErreurDump(CDebogageErreur* pcl) {
  // The new reference is taken before the old one is dropped, so passing the object already held
  // cannot destroy it midway.
  if (pcl != nullptr) pcl->AddRef();
  if (m_pclErreurDump != nullptr) m_pclErreurDump->Release();
  m_pclErreurDump = pcl;
}

// An override may read less than nLongueur: __eChargeFichier seeks to the end of each part itself.
// With these defaults the container is walked and checked without keeping its content.
int CDumpDebogageCommun::__veChargeInfo(CXFile&, unsigned int, CXError*) { return 0; }
int CDumpDebogageCommun::__veChargeDump(CXFile&, unsigned int, CXError*) { return 0; }
int CDumpDebogageCommun::__veChargeDumpVersion1(CVJBuffer&, CXError*) { return 0; }

void CDumpDebogageCommun::_SerialiseInfo(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  // The fields follow in the order in which versions added them. A new field goes at the end, with
  // a higher version and a matching test in _bDeserialise.
  cl << kVERSION_INFO;
  cl << m_strExecutable << m_strVersion << m_strLabel;
  u64 nDate = 0;
  static_assert(sizeof(CDateTimeBase) == sizeof(u64));
  std::memcpy(&nDate, &m_clDate, sizeof nDate);
  cl << nDate;
  cl << m_strStandard << m_strUtilisateur << m_strCommunication;
  if (m_pclErreurDump == nullptr) {
    // A zero length stands for "no error"; _bDeserialise then leaves its current error untouched.
    cl << u32{0};
  } else {
    CVJBufferMark clErreur(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_DUMP);
    m_pclErreurDump->SerialiseDump(clErreur);
    // Coding must come before the size is taken, because the length written is that of the coded
    // bytes.
    clErreur.__CodeBuffer();
    cl << static_cast<u32>(clErreur.dwGetSize());
    cl.Set(clErreur.pGetBuffer(), static_cast<unsigned long>(clErreur.dwGetSize()));
  }
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

bool CDumpDebogageCommun::_bDeserialise(CVJBufferMark& cl, CXError* pclErreur) {
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
  u32 nVersion = 0;
  cl >> nVersion;
  bool bOk = true;
  // Each version keeps the fields of those before it. A version 2 block fills the six texts and
  // the date, but leaves m_pclErreurDump as it was.
  if (nVersion >= kVERSION_INFO_MIN) {
    cl >> m_strExecutable >> m_strVersion >> m_strLabel;
    u64 nDate = 0;
    cl >> nDate;
    // The date is stored as its own eight bytes; the class has default member
    // values but nothing that a byte copy would bypass.
    static_assert(std::is_trivially_copyable_v<CDateTimeBase>);
    std::memcpy(static_cast<void*>(&m_clDate), &nDate, sizeof nDate);
  }
  if (nVersion >= 2) cl >> m_strStandard >> m_strUtilisateur >> m_strCommunication;
  if (nVersion >= 3) {
    u32 nErreur = 0;
    cl >> nErreur;
    // The length is checked before xpbyLit uses it. On refusal, the texts and date already read
    // stay in the object.
    if (nErreur > cl.dwGetReste()) {
      bOk = false;
    } else if (nErreur > 0) {
      CVJBufferMark clErreur(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_DUMP);
      clErreur.SetCodedData(cl.xpbyLit(nErreur), nErreur);
      auto* pclDebogage = new CDebogageErreur();
      // A CXError is turned into false here so that the Release below and the end of the section
      // are still reached.
      try {
        clErreur.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
        bOk = clErreur.bIsCoded() ? clErreur.__UncodeBuffer() : true;
        if (bOk) bOk = pclDebogage->bDeserialiseDump(clErreur);
      } catch (const CXError&) {
        bOk = false;
      }
      // SetErreurDump takes its own reference, then the Release drops the creating one. On failure
      // that Release frees the new object and the previous error stays in place.
      if (bOk) SetErreurDump(pclDebogage);
      pclDebogage->Release();
    }
  }
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
  if (!bOk && pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
  return bOk;
}

bool CDumpDebogageCommun::_s_bChargeBufferCode(CXFile& clFichier, unsigned int nLongueur, CVJBufferMark& clBuffer,
                                               CXError* pclErreur) {
  try {
    if (static_cast<i64>(nLongueur) > nReste(clFichier)) return false;
    std::vector<u8> tab(nLongueur);
    u32 nLu = 0;
    // A length of 0 skips the read: nLu stays 0, equals nLongueur, and the call succeeds with an
    // empty buffer.
    if (nLongueur > 0) clFichier.xRead(tab.data(), nLongueur, &nLu);
    if (nLu != nLongueur) return false;
    CVJBufferMark clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_DUMP);
    if (nLongueur > 0) clCode.SetCodedData(tab.data(), nLongueur);
    if (clCode.bIsCoded() && !clCode.__UncodeBuffer()) return false;
    // The caller's buffer is touched only once decoding has succeeded, so the earlier refusals
    // leave its content intact.
    clBuffer.SetSize(0);
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (clCode.dwGetSize() > 0) clBuffer.Set(clCode.pGetBuffer(), static_cast<unsigned long>(clCode.dwGetSize()));
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    return true;
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return false;
  }
}

int CDumpDebogageCommun::__eChargeFichier(CXFile& clFichier, bool bInclus, CXError* pclErreur) {
  // A CXError from a read, a seek or a loader ends as kCHARGE_FICHIER, copied out when the caller
  // gave an object.
  try {
    u32 nH = 0;
    // At least 8 bytes are needed because the marker is read at bytes 4 to 7. The check against
    // the remaining bytes also bounds the allocation that follows.
    if (!bLitLongueur(clFichier, nH) || nH < 8) return kCHARGE_INVALIDE;
    std::vector<u8> tabEntete(nH);
    u32 nLu = 0;
    clFichier.xRead(tabEntete.data(), nH, &nLu);
    if (nLu != nH) return kCHARGE_INVALIDE;
    u32 nMarque = 0;
    std::memcpy(&nMarque, tabEntete.data() + 4, 4);
    if (nMarque != kMARQUE_DUMP) {
      CVJBufferMark clAncien;
      if (!bInclus) {
        clAncien.SetPackMethod(CVJBuffer::BUFFER_PACK_1);
        clAncien.SetCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE);
        clAncien.SetPassword(kMOT_DE_PASSE_DUMP);
        clAncien.SetCodedData(tabEntete.data(), nH);
      } else {
        clAncien.Set(tabEntete.data(), nH);
      }
      clAncien.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      return __veChargeDumpVersion1(clAncien, pclErreur);
    }
    // The header: 8 plain bytes, the rest coded.
    CVJBufferMark clEntete(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 256, kMOT_DE_PASSE_DUMP);
    // The clear bytes are what let the marker be compared above before anything is decoded.
    clEntete.DefineFirstCodedByte(kOCTETS_CLAIRS_ENTETE);
    clEntete.SetCodedData(tabEntete.data(), nH);
    clEntete.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (clEntete.bIsCoded() && !clEntete.__UncodeBuffer()) return kCHARGE_INVALIDE;
    const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&clEntete, nullptr);
    // The marker was already checked; reading it again moves the cursor on to the version fields.
    clEntete >> nMarque;
    switch (CVJBufferMark::s_nReadEntete(&clEntete, kVERSION_ENTETE, kVERSION_ENTETE, nullptr, nullptr)) {
      case CVJBufferMark::kENTETE_OK: break;
      case CVJBufferMark::kENTETE_TROP_ANCIEN: return kCHARGE_REFUSE;
      case CVJBufferMark::kENTETE_TROP_RECENT: return kCHARGE_INVALIDE;
      default: return kCHARGE_FICHIER;
    }
    u32 nInfo = 0;
    u32 nContenu = 0;
    clEntete >> nInfo >> nContenu;
    CVJBufferMark::s_ReadEndMark(&clEntete, nFin);

    u32 nI = 0;
    if (!bLitLongueur(clFichier, nI)) return kCHARGE_INVALIDE;
    const i64 nDebutInfo = clFichier.oGetOffset();
    if (const int e = __veChargeInfo(clFichier, nI, pclErreur); e != 0) return e;
    // The position is computed, not taken from where the loader stopped: a part starting at 100
    // with 40 bytes puts the next length at 140.
    clFichier.xSeek(nDebutInfo + nI, IXStream::SEEK_DEBUT);
    u32 nD = 0;
    if (!bLitLongueur(clFichier, nD)) return kCHARGE_INVALIDE;
    const i64 nDebutContenu = clFichier.oGetOffset();
    if (const int e = __veChargeDump(clFichier, nD, pclErreur); e != 0) return e;
    clFichier.xSeek(nDebutContenu + nD, IXStream::SEEK_DEBUT);
    return kCHARGE_OK;
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return kCHARGE_FICHIER;
  }
}

int CDumpDebogageCommun::eChargeDump(const wchar_t* pszChemin, long long nOffset, CXError* pclErreur) {
  if (nOffset == 0) {
    CVJFile clFichier(kTYPE_FICHIER_DUMP);
    if (!clFichier.bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE,
                         IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN)) {
      if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
      return kCHARGE_FICHIER;
    }
    return __eChargeFichier(clFichier, false, pclErreur);
  }
  CXFile clFichier;
  if (!clFichier.bOpen(pszChemin, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
    return kCHARGE_FICHIER;
  }
  // The seek runs outside the handler of __eChargeFichier, so its error is caught here and gives
  // the same result code.
  try {
    clFichier.xSeek(nOffset, IXStream::SEEK_DEBUT);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return kCHARGE_FICHIER;
  }
  return __eChargeFichier(clFichier, true, pclErreur);
}

}  // namespace vj
