// CSubInt: the view of a range of bits of an integer (bits numbered from 0,
// the least significant, to 63). Reading it gives the designated bits
// shifted down (the top designated bit carried as a sign); assigning it
// writes a value into those bits of the target's integer and the whole
// back into the target. The target (a variable, or none until the
// interpreter attaches one) is held by one reference.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "util/platform/VJTypes.h"
#include "vm/objects/CObjetBase.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CSLevel;
class CVM;
class CXError;

class CSubInt final : public CObjetAddRefRelease {
 public:
  // Bits nDebut to nFin (nFin < nDebut designates nothing). Only bits 0
  // to 63 exist: the range is cut to them, and a range outside them
  // designates nothing; a range of all 64 bits is all ones.
  CSubInt(int nDebut, int nFin);
  // A view of the same bits of the same target (one reference more).
  CSubInt(const CSubInt& cl);
  CSubInt& operator=(const CSubInt&) = delete;

  // ---- Pool 12.
  static constexpr int kPOOL = recyclage::POOL_SUB_INT;
  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CSubInt>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CSubInt>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CSubInt>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CSubInt>::Libere(p, n); }
  CGeneriqueObjet* vpiCopie() override;

  int eGetType() override { return TYPE_SOUS_ENTIER; }
  unsigned short vwGetFullType(CVM*) override { return 8; }
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

  // Attaches the target (one reference taken; a previous one released).
  void Attache(CGeneriqueObjet* pclObjet);
  // The designated bits of the whole's value into the result: an I4 whole
  // gives an I4, any other is read as an I8 and gives an I8. False when the
  // whole does not convert. The result may be the whole's own slot.
  bool bCalcule(CSLevel* pclEntier, CSLevel* pclResultat, CVM* pclVM, CXError* pclErreur);

  u64 qwGetMasque() const { return m_qwMasque; }
  i64 nGetDebut() const { return m_nDebut; }

 private:
  ~CSubInt() override;

  CGeneriqueObjet* m_pclObjet = nullptr;
  u64 m_qwMasque = 0;
  i64 m_nDebut = 0;
};

}  // namespace vj
