// CTabInfoVJM: the message files of the project, one per language.
//
// Stored form (Deserialise): u32 count, then per entry u32 language and a
// string file name; an empty name adds nothing. Reading empties the table
// first. CGestionModulesExternes: the machine's manager of a project's
// external modules (include/IGestionModulesExternes.h), which reads a list
// and keeps nothing. Stored form: u32 count, then per module one section
// [string; string; string; from 357 u32 number (0 before); from 382 u32
// included (1 before; 0 passes the record over); from 385 u32 module type
// (0 before)]; the reader moves to each section's end, so a later version
// may append fields.
#pragma once

#include <vector>

#include "include/IGestionModulesExternes.h"
#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CVJBuffer;

class CTabInfoVJM {
 public:
  // Throws the machine's error on a damaged table; entries read stay.
  void Deserialise(CVJBuffer& cl);
  // u32 count, then per entry u32 language and the path (the buffer's
  // marked string form).
  void Serialise(CVJBuffer& cl) const;
  // Adds or replaces the entry of the language.
  void AjouteInfoVJM(eLANGUE eLangue, const wchar_t* pszFichier);
  // Null when the language has no file.
  const wchar_t* pszGetFichierVJMLangue(eLANGUE eLangue) const;
  void Vide() { m_tab.clear(); }
  std::size_t nNb() const { return m_tab.size(); }

 private:
  struct STInfoVJM {
    eLANGUE eLangue;
    CTString sFichier;
  };
  std::vector<STInfoVJM> m_tab;
};

class CGestionModulesExternes final : public IGestionModulesExternes {
 public:
  static constexpr int kVERSION = 3;
  // Reads a list (records with number from version 357, included flag from
  // 382, module type from 385) and moves past it; the records keep nothing.
  // The record count is bounded by the bytes left (each record takes at
  // least a section length). Throws the machine's error on a damaged list.
  void Deserialise(CVJBuffer& cl, u32 nVersion, int nProjet);
  ~CGestionModulesExternes() override;

  int vnGetVersion() const override { return kVERSION; }
  const CInfoModuleExterne* vpclRecherche(const wchar_t*, const wchar_t*) const override { return nullptr; }
  void vGetListeModule(CTListe<const wchar_t*>*) const override {}
  const std::vector<CInfoModuleExterne*>& vrclGetTabModule() const override { return m_tabModule; }
  int veGetTypeSpecial() const override { return 0; }
  bool vbAjouteModule_OBSOLETE(const wchar_t*, const wchar_t*, const wchar_t*, signed char, signed char,
                               CXError*) override {
    return true;
  }
  void vSupprimeModule(const wchar_t*, signed char, signed char) override {}
  void vLocaliser(const wchar_t*) override {}
  bool vbInitModules() override { return false; }
  void vOuvreFenAjoutModules(void*) override {}
  void vCopieModulesExternesDansPackage(const wchar_t*) const override {}
  bool vbAjouteModule_OBSOLETE2(const wchar_t*, const wchar_t*, const wchar_t*, int, signed char, CXError*) override {
    return true;
  }
  void vRechargeTout() override {}
  int vnGetTypeObjet() const override { return 0; }
  const void* vpiGetTabModuleInclus() const override { return nullptr; }
  bool vbAjouteModule(const wchar_t*, const wchar_t*, const wchar_t*, int, ModuleExterne::Type::EType, signed char,
                      CXError*) override {
    return true;
  }

  // The records read and passed to _vAjouteModule (tests and dumps).
  int nGetNbLu() const { return m_nNbLu; }
  int nGetNbInclus() const { return m_nNbInclus; }

 protected:
  bool _vbSansImport(int) { return true; }
  // Keeps nothing.
  void _vAjouteModule(int, const wchar_t*, const wchar_t*, const wchar_t*, int, ModuleExterne::Type::EType,
                      CXError*) {
    ++m_nNbInclus;
  }

 private:
  std::vector<CInfoModuleExterne*> m_tabModule;  // always empty in the machine
  int m_nNbLu = 0;
  int m_nNbInclus = 0;
};

}  // namespace vj
