// Language extension hooks. Calls that leave the interpreter for a
// component (function calls, methods and properties of native objects,
// properties of interface fields, the database operations of a FOR ALL
// loop) go through a chain of hooks (IExtensionLangage) held by each
// machine; the chain runs in descending position and ends with the
// machine's own element, which performs the call.
//
// CExtensionLangage is the base of the hooks put in front of it: it sees
// each call, times it when its option bit 0 is set, and passes it on. Two
// timing hooks measure a call once: the inner one stores the duration, the
// outer one finds it set and leaves it. A hook lives from its insertion
// until its chain is released (vLibere from the head); the execution log
// puts one (type 2, position 2, option 1) in front of a machine's chain.
//
// A chain belongs to one machine and is used by that machine's thread.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAppelComposante;
class CExtensionLangage;
class CHFiltre;
class CInfoAnalyseAppel;
class CHLit;
class CHSauvePosition;
class CProprieteChamp;
class CProprieteChampDirect;
class CProprieteComposante;
class CHLitRecherche;
class CVM;

class IExtensionLangage {
 public:
  enum EType : i32 { TYPE_MACHINE = 0, TYPE_LOG = 2 };
  enum EPosition : i32 { POSITION_MACHINE = 0, POSITION_LOG = 2 };
  // The result of a call: the next element's.
  using eRES = int;

  virtual EPosition veGetPosition() = 0;
  virtual u32 vnAdapteOption(u32 nOptions) = 0;
  // The element as a hook, null for an element that is not one.
  virtual CExtensionLangage* vpclGetCExtensionLangage() = 0;
  virtual void vLibere() = 0;
  virtual eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) = 0;
  virtual eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) = 0;
  virtual eRES veAppelleGetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) = 0;
  virtual eRES veAppelleSetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) = 0;
  virtual eRES veAppelleGetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl) = 0;
  virtual eRES veAppelleGetterProprieteChampDirect(CVM* pclVM, CProprieteChampDirect& cl) = 0;
  virtual eRES veAppelleSetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl) = 0;
  virtual eRES veHSauvePosition_POUR_TOUT(CVM* pclVM, CHSauvePosition& cl) = 0;
  virtual eRES veHFiltre_POUR_TOUT(CVM* pclVM, CHFiltre& cl) = 0;
  virtual eRES veHLitPremier_POUR_TOUT(CVM* pclVM, CHLit& cl) = 0;
  virtual eRES veHLitRecherche_POUR_TOUT(CVM* pclVM, CHLitRecherche& cl) = 0;
  virtual eRES veHLitSuivant_POUR_TOUT(CVM* pclVM, CHLit& cl) = 0;
  virtual eRES veHRetourPosition_POUR_TOUT(CVM* pclVM, CInfoAnalyseAppel& cl) = 0;
  virtual ~IExtensionLangage() = default;
};

class CExtensionLangage : public IExtensionLangage {
 public:
  static constexpr u32 kOPTION_CHRONO = 0x1;  // time each call

  CExtensionLangage(EType eType, EPosition ePosition, u32 nOptions)
      : m_eType(eType), m_ePosition(ePosition), m_nOptions(nOptions) {}

  // Inserts the hook into the chain whose head is given; the new head. A
  // hook that finds no place (the walk meets the machine's own element
  // before a lower position) is deleted and the head given back.
  IExtensionLangage* piAjouteExtensionLangage(IExtensionLangage* piTete);

  EPosition veGetPosition() override { return m_ePosition; }
  // The hook's options become the next element's answer for bit 0 of the
  // options given, ORed with its own; the options given without bit 0.
  u32 vnAdapteOption(u32 nOptions) override;
  CExtensionLangage* vpclGetCExtensionLangage() override { return this; }
  // Releases the rest of the chain, then deletes the hook.
  void vLibere() override;

  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override;
  eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) override;
  eRES veAppelleGetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) override;
  eRES veAppelleSetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) override;
  eRES veAppelleGetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl) override;
  eRES veAppelleGetterProprieteChampDirect(CVM* pclVM, CProprieteChampDirect& cl) override;
  eRES veAppelleSetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl) override;
  eRES veHSauvePosition_POUR_TOUT(CVM* pclVM, CHSauvePosition& cl) override;
  eRES veHFiltre_POUR_TOUT(CVM* pclVM, CHFiltre& cl) override;
  eRES veHLitPremier_POUR_TOUT(CVM* pclVM, CHLit& cl) override;
  eRES veHLitRecherche_POUR_TOUT(CVM* pclVM, CHLitRecherche& cl) override;
  eRES veHLitSuivant_POUR_TOUT(CVM* pclVM, CHLit& cl) override;
  eRES veHRetourPosition_POUR_TOUT(CVM* pclVM, CInfoAnalyseAppel& cl) override;

  EType eGetType() const { return m_eType; }
  u32 nGetOptions() const { return m_nOptions; }
  IExtensionLangage* piGetSuivant() const { return m_piSuivant; }

 protected:
  ~CExtensionLangage() override = default;

 private:
  // Forwards one call to the next element, timing it with option bit 0.
  template <typename TAppel, typename TOperation>
  eRES __eTransmet(TAppel& cl, TOperation op);

  EType m_eType;
  EPosition m_ePosition;
  u32 m_nOptions;
  IExtensionLangage* m_piSuivant = nullptr;
};

}  // namespace vj
