/*
 * Reads and writes a run of bits inside an integer held by another object. The constructor turns
 * the bit range into a mask and a shift; bCalcule masks then shifts down, while vbAffecte reads
 * the whole from the target, merges the shifted value under the mask and assigns the whole back.
 * I4 wholes are handled in 32 bits and other types go through an I8. A mask of 0 designates no
 * bits: reads give 0 and assignments write back the same integer.
 */
#include "vm/Source/CSubInt.h"

#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

CSubInt::CSubInt(int nDebut, int nFin) {
  // The designated bits that exist: never a shift by a negative count or
  // by the width of the value.
  const int nBas = nDebut < 0 ? 0 : nDebut;
  const int nHaut = nFin > 63 ? 63 : nFin;
  if (nFin >= nDebut && nBas <= nHaut) {
    const int nLargeur = nHaut - nBas + 1;
    // A full width is a separate case because shifting a 64-bit value by 64 is undefined. Bits 4
    // to 7 give a width of 4, 0xF here and a mask of 0xF0.
    const u64 qw = nLargeur >= 64 ? ~u64{0} : ((u64{1} << nLargeur) - 1);
    m_qwMasque = qw << nBas;
    m_nDebut = nBas;
  }
}

CSubInt::CSubInt(const CSubInt& cl)
    : CObjetAddRefRelease(cl), m_pclObjet(cl.m_pclObjet), m_qwMasque(cl.m_qwMasque), m_nDebut(cl.m_nDebut) {
  if (m_pclObjet != nullptr) m_pclObjet->vAddRef();
}

CGeneriqueObjet* CSubInt::vpiCopie() { return new CSubInt(*this); }

CSubInt::~CSubInt() {
  if (m_pclObjet != nullptr) m_pclObjet->vRelease();
}

void CSubInt::Attache(CGeneriqueObjet* pclObjet) {
  // Adding first keeps the target alive when it is attached again to the same view.
  if (pclObjet != nullptr) pclObjet->vAddRef();
  if (m_pclObjet != nullptr) m_pclObjet->vRelease();
  m_pclObjet = pclObjet;
}

bool CSubInt::bCalcule(CSLevel* pclEntier, CSLevel* pclResultat, CVM* pclVM, CXError* pclErreur) {
  const int nDecalage = m_qwMasque != 0 ? static_cast<int>(m_nDebut) : 0;
  if (pclEntier->wGetType() == 8) {
    const i32 v = pclEntier->Lit<i32>() & static_cast<i32>(static_cast<u32>(m_qwMasque));
    pclResultat->SetTypeSimple(8, false);
    // With bits 4 to 7, 0xAB is masked to 0xA0 and gives 0xA. The result is negative only when the
    // range includes bit 31.
    pclResultat->Ecrit<i32>(nDecalage > 31 ? (v < 0 ? -1 : 0) : (v >> nDecalage));
    return true;
  }
  i64 n = 0;
  if (CVM::s_nConvertirDepassement(pclEntier->pbyGetValeur(), pclEntier->clGetType(), &n, CTypeCommun::TypeI8, 0,
                                   nullptr, pclVM, pclErreur) >= 100) {
    return false;
  }
  // The value is already in n, and the purge must come before the write because the result may be
  // this same slot.
  if (pclEntier->bProprietaire()) pclEntier->Purge(pclVM);
  const i64 v = static_cast<i64>(static_cast<u64>(n) & m_qwMasque);
  pclResultat->SetTypeSimple(9, false);
  pclResultat->Ecrit<i64>(v >> nDecalage);
  return true;
}

bool CSubInt::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if (m_pclObjet == nullptr) return false;
  CSLevel clValeur;
  if (!m_pclObjet->vbEmpile(&clValeur, pclVM, pclErreur, nFlags)) return false;
  return bCalcule(&clValeur, pclNiveau, pclVM, pclErreur);
}

bool CSubInt::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if (m_pclObjet == nullptr) return false;
  CSLevel clValeur;
  if (!m_pclObjet->vbEmpile(&clValeur, pclVM, pclErreur, 0)) return false;
  const bool b32 = clValeur.wGetType() == 8;
  i64 n = 0;
  i32 n32 = 0;
  if (CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), b32 ? static_cast<void*>(&n32) : &n,
                                   b32 ? CTypeCommun::TypeI4 : CTypeCommun::TypeI8, 0, nullptr, pclVM, pclErreur) >= 100) {
    if (clValeur.bProprietaire()) clValeur.Purge(pclVM);
    return false;
  }
  const int nDecalage = m_qwMasque != 0 ? static_cast<int>(m_nDebut) : 0;
  if (b32) {
    const u32 m = static_cast<u32>(m_qwMasque);
    const u32 vAncien = static_cast<u32>(clValeur.Lit<i32>());
    const u32 vNouveau = nDecalage > 31 ? 0 : (static_cast<u32>(n32) << nDecalage);
    // Old 0x12 with 5 put in bits 4 to 7 gives 0x02 | 0x50, so 0x52; value bits beyond the range
    // are cut by the mask.
    clValeur.Ecrit<i32>(static_cast<i32>((vAncien & ~m) | (vNouveau & m)));
  } else {
    i64 nAncien = 0;
    if (CVM::s_nConvertirDepassement(clValeur.pbyGetValeur(), clValeur.clGetType(), &nAncien, CTypeCommun::TypeI8, 0,
                                     nullptr, pclVM, pclErreur) >= 100) {
      if (clValeur.bProprietaire()) clValeur.Purge(pclVM);
      return false;
    }
    if (clValeur.bProprietaire()) clValeur.Purge(pclVM);
    const u64 v = (static_cast<u64>(nAncien) & ~m_qwMasque) | ((static_cast<u64>(n) << nDecalage) & m_qwMasque);
    clValeur.SetTypeSimple(9, false);
    clValeur.Ecrit<i64>(static_cast<i64>(v));
  }
  return m_pclObjet->vbAffecte(&clValeur, pclVM, pclErreur, nFlags);
}

}  // namespace vj
