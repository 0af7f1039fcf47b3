// CLiaisonCible: the target side of a data binding (the ILiaisonCible that
// the machine's global factory makes for a binding target of the
// user-interface component, IObjetCible). Its bound value object is the
// value object behind the target; it holds one reference on the target
// interface, the binding description, the value link and the established
// flag.
//
// Establishing walks the description: each entry finds its source (the
// object given, or the element its name designates, through that
// element's binding source), builds the property path of both sides and
// pairs the two links; a target path that ends on the value property makes
// the link the value link. Transfers copy along each pair whose reading
// side is readable and writing side writable; any transfer establishes the
// binding first when it is not. Any failure of an establishment leaves the
// target without links.
//
// When a source value ends, its binding source takes its links out of the
// targets bound to it (CLiaisonSource): a target whose value link goes
// clears its value link and its established flag, so that the next
// transfer establishes again and reports a source that is gone.
//
// Used by one thread at a time (the target's machine); the counts are
// atomic.
#pragma once

#include "include/ILiaisonCible.h"
#include "include/IObjetCible.h"
#include "vm/objects/CDescriptionLiaison.h"
#include "vm/objects/CLiaisonCommun.h"

namespace vj {

class CVM;

class CLiaisonCible : public CLiaisonCommun, public ILiaisonCible {
 public:
  static constexpr int kVERSION = 4;
  // Option bit of the transfers: the values read are handed over as they
  // are (references kept), not prepared into plain values.
  static constexpr int kOPTION_GARDE_REFERENCE = 0x1;

  // The binding of a target: the value object behind its component object
  // becomes the bound object. Null when the target gives no object or no
  // value object stands behind it.
  static ILiaisonCible* s_piCreeLiaisonCible(IObjetCible* piCible);

  CLiaisonCible(IObjetCible* piCible, CGeneriqueObjet* pclObjet);
  ~CLiaisonCible() override;

  // The target is ending while the link may live on: the link forgets it
  // (its reference ends with the target) and never calls it again.
  void OublieCible() noexcept { m_piCible = nullptr; }

  bool bEtablie() const noexcept { return m_bEtablie != 0; }
  CProprieteLiaison* pclGetLienValeur() const noexcept { return m_pclLienValeur; }

  // ---- ILiaisonCible.
  int vAddRef() override { return AddRef(); }
  int vRelease() override { return Release(); }
  int vnGetVersionILiaisonCible() override { return kVERSION; }
  bool vbSetLiaisonSource(const wchar_t* pszSource, signed char& bEtat, CXError* pclErreur) override;
  bool vbSetLiaisonRubrique(IObjetBase* piObjet, const wchar_t* pszRacine, const wchar_t* pszDescription,
                            signed char& bEtat, CXError* pclErreur) override;
  void vSupprimeLiaison() override;
  bool vbSourceVersCible(CXError* pclErreur, int nOption) override;
  bool vbSourceVersCibleObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur, int nOption) override;
  bool vbSourceVersCibleObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                 int nOption) override;
  bool vbSourceVersCibleObjetPAGE(IObjetBase*, IObjetAPCodePage*, CXError*, int) override { return false; }
  bool vbSourceVersCibleObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                  int nOption) override;
  bool vbGetValeurSource(CAny* pclValeur, CXError* pclErreur, int nOption) override;
  bool vbGetValeurSourceObjet(IObjetBase* piSource, CAny* pclValeur, CXError* pclErreur, int nOption) override;
  bool vbCibleVersSource(CXError* pclErreur, int nOption) override;
  bool vbCibleVersSourceObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur, int nOption) override;
  bool vbCibleVersSourceObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                 int nOption) override;
  bool vbCibleVersSourceObjetPAGE(IObjetBase*, IObjetAPCodePage*, CXError*, int) override { return false; }
  bool vbCibleVersSourceObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                  int nOption) override;
  bool vbSetValeurSource(const CAny* pclValeur, CXError* pclErreur, int nOption) override;
  bool vbSetValeurSourceObjet(IObjetBase* piSource, const CAny* pclValeur, CXError* pclErreur,
                              int nOption) override;
  // Notices of a change: accepted and ignored.
  bool vbNotifieModification(int, int, CXError*) override { return false; }
  bool vbNotifieModificationObjet(IObjetBase*, int, int, CXError*) override { return false; }
  bool vbNotifieModificationObjetOBJ(IObjetAPCodeOBJ*, int, int, CXError*) override { return false; }
  bool vbNotifieModificationObjetPAGE(IObjetAPCodePage*, int, int, CXError*) override { return false; }
  bool vbNotifieModificationObjetETAT(IObjetAPCodeETA*, int, int, CXError*) override { return false; }
  bool vbSourceVersCibleIndice(int nIndice, CXError* pclErreur, int nOption) override;
  bool vbSourceVersCibleIndiceOBJ(int nIndice, IObjetAPCodeOBJ* piCible, CXError* pclErreur, int nOption) override;
  bool vbSourceVersCibleIndicePAGE(int, IObjetAPCodePage*, CXError*, int) override { return false; }
  bool vbSourceVersCibleIndiceETAT(int nIndice, IObjetAPCodeETA* piCible, CXError* pclErreur, int nOption) override;
  bool vbGetValeurSourceIndice(int nIndice, CAny* pclValeur, CXError* pclErreur, int nOption) override;
  bool vbCibleVersSourceIndice(int nIndice, CXError* pclErreur, int nOption) override;
  bool vbCibleVersSourceIndiceOBJ(int nIndice, IObjetAPCodeOBJ* piCible, CXError* pclErreur, int nOption) override;
  bool vbCibleVersSourceIndicePAGE(int, IObjetAPCodePage*, CXError*, int) override { return false; }
  bool vbCibleVersSourceIndiceETAT(int nIndice, IObjetAPCodeETA* piCible, CXError* pclErreur, int nOption) override;
  bool vbSetValeurSourceIndice(int nIndice, const CAny* pclValeur, CXError* pclErreur, int nOption) override;
  CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* pszAncien,
                                             const wchar_t* pszNouveau) override;
  bool vbLectureSource() override;
  bool vbEcritureSource() override;

 protected:
  void _vLienRetire(CProprieteLiaison* pcl) override;

 private:
  // Clears the value link and the established flag and removes every link.
  void __Vide();
  // Parses a description under a root (kept when the text is empty), then
  // establishes; on failure the target is left without links.
  bool __bDecritEtEtablit(CGeneriqueObjet* pclSource, const wchar_t* pszRacine, const wchar_t* pszDescription,
                          signed char& bEtat, CXError* pclErreur);
  bool __bEtablitLiaison(CGeneriqueObjet* pclSource, signed char& bEtat, CXError* pclErreur);
  bool __bEtablitSiBesoin(CGeneriqueObjet* pclSource, CXError* pclErreur);
  // One entry of the description: the pair of links, or false (nothing kept).
  bool __bEtablitEntree(CDescriptionProprieteLiaison& clEntree, CGeneriqueObjet* pclSource, CVM* pclVM,
                        signed char& bEtat, CXError* pclErreur);
  // The transfers, link by link in order (null objects: the bound ones):
  // source to target prepares each value into a plain one unless option
  // bit 0 keeps references; target to source never does. First failure:
  // false.
  bool __bSourceVersCible(CGeneriqueObjet* pclSource, int nIndiceSource, CGeneriqueObjet* pclCible, int nIndiceCible,
                          int nOption, CXError* pclErreur);
  bool __bCibleVersSource(CGeneriqueObjet* pclSource, int nIndiceSource, CGeneriqueObjet* pclCible, int nIndiceCible,
                          int nOption, CXError* pclErreur);
  bool __bTransfert(bool bVersCible, CGeneriqueObjet* pclSource, int nIndiceSource, CGeneriqueObjet* pclCible,
                    int nIndiceCible, int nOption, CXError* pclErreur);
  bool __bGetValeurSource(CGeneriqueObjet* pclSource, int nIndice, CAny* pclValeur, int nOption, CXError* pclErreur);
  bool __bSetValeurSource(CGeneriqueObjet* pclSource, int nIndice, const CAny* pclValeur, int nOption,
                          CXError* pclErreur);
  CVM* __pclGetVM() const;

  CDescriptionLiaison m_clDescription;
  IObjetCible* m_piCible;
  CProprieteLiaison* m_pclLienValeur = nullptr;
  signed char m_bEtablie = 0;
};

}  // namespace vj
