// CObjetProprieteDINO: one property of one component object as a value
// (a.Nom). Reading and writing go through the machine's getter and setter
// calls of its current language hook; the object holds one language
// reference on the wrapper. Types 58, 64 and 82 are indexed property
// types: with an index the value has type 16, 8 and 31, without one the
// property's own type. Its IObjetBase face (family 22) is a member that
// counts on the object.
#pragma once

#include "vm/objects/CObjetBase.h"
#include "vm/objects/FaceObjetBase.h"

namespace vj {

class CObjetDINO;
struct STElementDINO;
using CInfoProprieteDINO = STElementDINO;

class CObjetProprieteDINO final : public CObjetBase {
 public:
  static constexpr int kFAMILLE = 22;
  // One language reference taken on the wrapper.
  CObjetProprieteDINO(CObjetDINO* pclObjet, const CInfoProprieteDINO* pclPropriete, int nIndice = -1);
  CObjetProprieteDINO(const CObjetProprieteDINO& cl);

  // The getter (bEcriture false) or setter call of a property of the
  // object through the machine's current language hook (the machine's own
  // call without a machine).
  static bool s_bAppelle(bool bEcriture, CObjetDINO* pclObjet, const CInfoProprieteDINO* pclPropriete, int nIndice,
                         CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);
  // The type word of an indexed property type taken with an index (0 for
  // any other type).
  static unsigned short s_wTypeIndice(unsigned short wType);

  int eGetType() override { return TYPE_PROPRIETE_DINO; }
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  unsigned short vwGetFullType(CVM* pclVM) override;
  // Reads the property into the slot (the getter call).
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // Writes the slot's value (the setter call).
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // Read, change and write inside the wrapper's section.
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) override;
  // An indexed type taken whole accepts an index: a copy with that index,
  // further indices applied to the copy.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override { return new CObjetProprieteDINO(*this); }
  bool vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) override;
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  IObjetBase* vpiGetIObjetBase(CVM*, CXError*) override {
    vAddRef();
    return &m_clFace;
  }
  IObjetBase* vpiGetObjetBase() {
    vAddRef();
    return &m_clFace;
  }
  int veGetFamille() const { return kFAMILLE; }

  CObjetDINO* pclGetObjet() const { return m_pclObjet; }
  const CInfoProprieteDINO* pclGetPropriete() const { return m_pclPropriete; }
  int nGetIndice() const { return m_nIndice; }

 protected:
  ~CObjetProprieteDINO() override;

 private:

  CObjetDINO* m_pclObjet;                    // one language reference
  const CInfoProprieteDINO* m_pclPropriete;  // not owned
  int m_nIndice;                             // -1: the property whole
  TFaceObjetBase<CObjetProprieteDINO> m_clFace{this};
};

}  // namespace vj
