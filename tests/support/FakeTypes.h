// Stand-ins, for the type element tests only, of what the machine's type
// manager answers only with a loaded library file and its components: a
// description linked by key in a simple stored form (with its extended
// form), enumerations by link number, native classes by full type
// identifier, words of a newer version accepted, and a manager that cannot
// make a description. Header-only.
//
// A fake description has a key (vbIdentique compares keys), a size, an
// optional container kind and a simple stored form: u32 key (and in extended
// form u32 key again). Every fake description counts itself while alive, so
// tests show that references balance.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/IGestType.h"

namespace vj::test {

class CFakeDescription : public CBaseTypeStructure {
 public:
  explicit CFakeDescription(u32 nCle = 0, int nTaille = 0) : m_nCle(nCle), m_nTaille(nTaille) {
    ++nDescriptionsVivantes();
  }
  ~CFakeDescription() override { --nDescriptionsVivantes(); }

  int vnGetSize() const override { return m_nTaille; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC ePlateforme, signed char) const override {
    return m_nTaille * 10 + ePlateforme;
  }
  void vSave(CVJBufferMark& buffer, unsigned int, IGestType*) const override { buffer << m_nCle; }
  bool vbLoad(CVJBufferMark& buffer, unsigned int, IGestType*) override {
    return buffer.Get(&m_nCle, sizeof m_nCle) && !m_bEchecChargement;
  }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return m_bEtendu; }
  void vSaveEtendu(unsigned short, CVJBufferMark& buffer, unsigned int, IGestType*) const override {
    buffer << m_nCle;
  }
  bool vbLoadEtendu(unsigned short, CVJBufferMark& buffer, unsigned int, IGestType*, unsigned int nLongueur) override {
    m_nLongueurEtendue = nLongueur;
    return buffer.Get(&m_nCle, sizeof m_nCle);
  }
  bool vbIdentique(const CBaseTypeStructure& autre) const override {
    return m_nCle == static_cast<const CFakeDescription&>(autre).m_nCle;
  }
  int vnGetGenreConteneur() const override { return m_nGenre; }

  u32 m_nCle;
  int m_nTaille;
  int m_nGenre = 0;
  bool m_bEtendu = false;
  bool m_bEchecChargement = false;
  unsigned int m_nLongueurEtendue = 0;
};

class CFakeClasse : public CKLCommunClass {
 public:
  explicit CFakeClasse(const wchar_t* pszNom, int nTaille = 0) : m_nTaille(nTaille) {
    SetNom(pszNom);
    ++nDescriptionsVivantes();
  }
  ~CFakeClasse() override { --nDescriptionsVivantes(); }

  int vnGetSize() const override { return m_nTaille; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return m_nTaille; }
  // A structure's stored form here: its name.
  void vSave(CVJBufferMark& buffer, unsigned int, IGestType*) const override {
    buffer.SaveString(m_clNom.pszGet(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
  }
  bool vbLoad(CVJBufferMark& buffer, unsigned int, IGestType*) override {
    return buffer.bReadString(m_clNom, CVJBuffer::MTS_LECTURE, 1252);
  }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  void Termine() override { ++m_nTermine; }
  const wchar_t* vpszGetTypeIDComplet() const override { return m_sIdentifiant.c_str(); }
  const wchar_t* vpszGetNomLangue(eLANGUE) const override { return m_sNomLangue.c_str(); }
  bool vbDescriptionIdentique(const CKLCommunClass& autre) const override {
    return m_clNom == autre.clGetNom();
  }

  int m_nTaille;
  int m_nTermine = 0;
  std::wstring m_sIdentifiant = L"+:000:9:VM:Fake";
  std::wstring m_sNomLangue = L"Fake";
};

// Descriptions made here are handed out without a reference: the descriptor
// that links one takes it, and the last descriptor deletes it.
class CFakeGestType : public IGestType {
 public:
  CBaseTypeStructure* vpclCreeTableau(signed char bDynamique) override {
    m_tabTableauxDynamiques.push_back(bDynamique);
    return m_bEchecCreation ? nullptr : new CFakeDescription(0, 0);
  }
  CKLCommunClass* vpclGetKLClass(const wchar_t*) override { return nullptr; }
  CKLCommunClass* vpclCreeStructure() override { return m_bEchecCreation ? nullptr : new CFakeClasse(L""); }
  CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t*) override { return nullptr; }
  CBaseTypeStructure* vpclGetNETClass(const wchar_t*) override { return nullptr; }
  bool vbTypeInconnu(u16 wType, const wchar_t*) override {
    m_tabInconnus.push_back(wType);
    return m_bAccepteInconnu;
  }
  CBaseTypeStructure* vpclGetKLStructure(u16, CVJBufferMark& buffer, unsigned int, unsigned int) override {
    CTString clNom;
    if (!buffer.bReadString(clNom, CVJBuffer::MTS_LECTURE, 1252)) return nullptr;
    return new CFakeClasse(clNom.pszGet());
  }
  CBaseTypeStructure* vpclGetTypeDebogage(u16, CVJBufferMark& buffer, unsigned int) override {
    CTString clNom;
    if (!buffer.bReadString(clNom, CVJBuffer::MTS_LECTURE, 1252)) return nullptr;
    return new CFakeClasse(clNom.pszGet());
  }
  CKLCommunClass* vpclNewKLStruct() override { return nullptr; }
  CBaseTypeStructure* vpclCreeAssociatif() override { return m_bEchecCreation ? nullptr : new CFakeDescription(0, 0); }
  CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t*) override { return nullptr; }
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t* pszIdentifiant) override {
    auto it = m_tabNatifs.find(pszIdentifiant);
    return it != m_tabNatifs.end() ? &it->second : nullptr;
  }
  bool vbRemplitTypeComposanteRef(CTypeCommun&) override { return false; }
  const wchar_t* vpszGetNomComplet(const CBaseTypeStructure* pcl) override {
    return pcl != nullptr ? static_cast<const CKLCommunClass*>(pcl)->clGetNom().pszGet() : L"";
  }
  int veForcePlateforme() override { return m_nPlateforme; }
  int vnGetNumeroType(const CEnumerationCombinaisonExec* pcl) override {
    for (const auto& [n, p] : m_tabEnumerations) {
      if (p == pcl) return n;
    }
    return -1;
  }
  int vnAdapteNumeroType(int n) override { return n; }
  CEnumerationCombinaisonExec* vpclGetType(int n) override {
    auto it = m_tabEnumerations.find(n);
    return it != m_tabEnumerations.end() ? it->second : nullptr;
  }
  void vSauveTypeDump(const CEnumerationCombinaisonExec* pcl, CVJBufferMark& buffer) override {
    buffer << static_cast<i32>(vnGetNumeroType(pcl));
  }
  CEnumerationCombinaisonExec* vpclGetTypeDump(u16, CVJBufferMark& buffer) override {
    i32 n = 0;
    return buffer.Get(&n, sizeof n) ? vpclGetType(n) : nullptr;
  }
  const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure*) override { return L""; }
  CXError* vpclGetErreur() override { return nullptr; }

  virtual ~CFakeGestType() = default;

  // A native class known by its full type identifier.
  CFakeClasse* pclAjouteNatif(const wchar_t* pszIdentifiant) {
    auto* pcl = new CFakeClasse(L"Natif");
    pcl->m_sIdentifiant = pszIdentifiant;
    CTypeCommun& cl = m_tabNatifs[pszIdentifiant];
    cl.SetType(111);
    cl.SetTypeStructure(pcl);
    return pcl;
  }

  std::map<std::wstring, CTypeCommun> m_tabNatifs;
  std::map<int, CEnumerationCombinaisonExec*> m_tabEnumerations;
  std::vector<u16> m_tabInconnus;
  std::vector<signed char> m_tabTableauxDynamiques;
  bool m_bAccepteInconnu = false;
  bool m_bEchecCreation = false;
  int m_nPlateforme = 0;
};

}  // namespace vj::test
