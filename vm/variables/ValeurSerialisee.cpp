#include "vm/variables/ValeurSerialisee.h"

#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

void Invalide(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, CSerialiseBIN::kERREUR_INVALIDE);
}

}  // namespace

bool ValeurSerialisee::s_bFormeBinaire(u16 wType) {
  switch (wType & 0xFF) {
    case 34: case 36: case 37: case 62: case 113: return true;
    default: return false;
  }
}

int ValeurSerialisee::s_nEcrit(CGeneriqueObjet& clObjet, u16 wType, CSimpleBuffer* pclSortie, unsigned int nOptions,
                               CVM* pclVM, CXError* pclErreur, int* pnForme) {
  if (pclSortie == nullptr) return 0;
  CVJBuffer clBuffer(CVJBuffer::BUFFER_PACK_1, 0, 0);
  clBuffer.DefineFirstCodedByte(kPREMIER_OCTET_CODE);
  CVJBufferMark::s_WriteEntete(&clBuffer, kVERSION, kVERSION_COMPAT);
  clBuffer << static_cast<u16>(wType & ~kFLAG_NULL);
  const unsigned int nSection = CVJBufferMark::s_dwWriteBeginMark(&clBuffer);
  int nForme;
  if (s_bFormeBinaire(wType)) {
    std::unique_ptr<CSerialiseBIN> pcl = CSerialiseBIN::s_pclCree(nOptions, pclVM, pclErreur);
    if (pcl == nullptr || !pcl->bSerialise(&clObjet)) return 0;
    CVJBuffer clBinaire;
    pcl->__Recupere(clBinaire);
    if (!pcl->bTermine()) return 0;
    if (clBinaire.bIsCoded() && !clBinaire.__UncodeBuffer()) {
      Invalide(pclErreur);
      return 0;
    }
    const u64 n = clBinaire.dwGetSize();
    clBuffer << static_cast<u32>(n);
    if (n != 0) clBuffer.Set(clBinaire.pGetBuffer(), static_cast<unsigned long>(n));
    nForme = kFORME_BINAIRE;
  } else {
    CAny clValeur;
    if (!clObjet.vbEmpileAny(clValeur, 0, pclVM, pclErreur)) return 0;
    clValeur.Serialise(clBuffer);
    nForme = kFORME_ANY;
  }
  CVJBufferMark::s_WriteEndMark(&clBuffer, nSection);
  clBuffer.__CodeBuffer();
  pclSortie->CopyBuffer(clBuffer.pGetBuffer(), static_cast<unsigned long>(clBuffer.dwGetSize()));
  if (pnForme != nullptr) *pnForme = nForme;
  return 1;
}

int ValeurSerialisee::s_nLit(CGeneriqueObjet& clObjet, u16 wType, const CSimpleBuffer* pclEntree,
                             unsigned int nOptions, CVM* pclVM, CXError* pclErreur, int* pnForme) {
  if (pclEntree == nullptr) return kLECTURE_ENTETE;
  CVJBuffer clBuffer(CVJBuffer::BUFFER_PACK_1, 0, 0);
  clBuffer.DefineFirstCodedByte(kPREMIER_OCTET_CODE);
  unsigned int nFin = 0;
  try {
    if (pclEntree->nGetSize() != 0) {
      clBuffer.SetCodedData(pclEntree->pGetData(), static_cast<unsigned long>(pclEntree->nGetSize()));
    }
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    unsigned int nVersion = 0;
    unsigned int nCompat = 0;
    if (CVJBufferMark::s_nReadEntete(&clBuffer, kVERSION, kVERSION_MIN, &nVersion, &nCompat) != 0) {
      return kLECTURE_ENTETE;
    }
    // The first read of the coded part unpacks it: a block that cannot be
    // unpacked stops here rather than be read as it lies.
    u16 wLu = 0;
    clBuffer >> wLu;
    if (wLu != static_cast<u16>(wType & ~kFLAG_NULL)) return kLECTURE_TYPE;
  } catch (const CXError&) {
    return kLECTURE_ENTETE;
  }
  try {
    const u64 nDebutSection = clBuffer.dwGetOffset();
    unsigned int nLongueur = 0;
    nFin = CVJBufferMark::s_dwReadBeginMark(&clBuffer, &nLongueur);
    if (nLongueur < 4 || nFin > clBuffer.dwGetSize() || nFin < nDebutSection + 4) {
      Invalide(pclErreur);
      return kLECTURE_ECHEC;
    }
    int nForme;
    if (s_bFormeBinaire(wType)) {
      u32 n = 0;
      clBuffer >> n;
      if (n > nFin - clBuffer.dwGetOffset()) {
        Invalide(pclErreur);
        return kLECTURE_ECHEC;
      }
      const unsigned char* pby = n != 0 ? clBuffer.xpbyLit(n) : nullptr;
      std::unique_ptr<CSerialiseBIN> pcl = CSerialiseBIN::s_pclCree(nOptions, pclVM, pclErreur);
      if (pcl == nullptr || !pcl->bRenseigne(pby, n, pclErreur) || !pcl->bDeserialise(&clObjet)) {
        return kLECTURE_ECHEC;
      }
      nForme = kFORME_BINAIRE;
    } else {
      CAny clValeur;
      if (!clValeur.Deserialise(clBuffer) || clBuffer.dwGetOffset() > nFin) {
        Invalide(pclErreur);
        return kLECTURE_ECHEC;
      }
      if (!clObjet.vbAffecteAny(clValeur, pclVM, pclErreur)) return kLECTURE_ECHEC;
      nForme = kFORME_ANY;
    }
    CVJBufferMark::s_ReadEndMark(&clBuffer, nFin);
    if (pnForme != nullptr) *pnForme = nForme;
    return kLECTURE_FAITE;
  } catch (const CXError&) {
    Invalide(pclErreur);
    return kLECTURE_ECHEC;
  }
}

// ---- The variables' faces ------------------------------------------------------------------------------------

int CVariable::vnSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM, CXError* pclErreur,
                                 int* pnForme) {
  return ValeurSerialisee::s_nEcrit(*this, m_clType.wGetType(), pclBuffer, nOptions, pclVM, pclErreur, pnForme);
}

int CVariable::vnDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM,
                                   CXError* pclErreur, int* pnForme) {
  return ValeurSerialisee::s_nLit(*this, m_clType.wGetType(), pclBuffer, nOptions, pclVM, pclErreur, pnForme);
}

}  // namespace vj
