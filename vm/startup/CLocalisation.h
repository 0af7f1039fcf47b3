// CLocalisation: a code location, the place where something happened: a
// running treatment of an execution context with its current line
// (CLocalisationTraitement), or an element when no treatment runs
// (CLocalisationElement). The execution log and the audit write its binary
// form into their event records and key their treatment records on it.
//
// Binary form (vSerialise), appended little-endian:
//   u32 length   bytes of the whole block, this field included
//   u32 version  1 treatment, 3 element
//   u32 kind     1 treatment, 2 element
//   treatment:   u64 treatment identifier, u32 treatment number (all ones
//                and -1 without a treatment), u32 line (-1 unknown)
//   element:     u16 name length and that many Windows-1252 bytes (at most
//                65,535; longer names are cut), u32 type, u64 identifier,
//                u32 value
// A treatment location without a treatment is 28 bytes; an element location
// with an empty name is 30.
//
// Reference counted (1 at creation, atomic); the last vRelease deletes it.
// A treatment location does not keep its treatment or context alive: it is
// used while the treatment runs. It may be handed to another thread.
#pragma once

#include <memory>

#include "include/ILocalisation.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CCodeExec;
class CCodeTraitement;
class CContexteElement;
class CContexteExecution;
class CGenBuffer;

namespace localisation {
constexpr u32 kVERSION_TRAITEMENT = 1;
constexpr u32 kVERSION_ELEMENT = 3;
constexpr u32 kTYPE_TRAITEMENT = 1;
constexpr u32 kTYPE_ELEMENT = 2;
constexpr u32 kTAILLE_TRAITEMENT = 28;
constexpr u32 kTAILLE_ELEMENT_MIN = 30;  // with an empty name
constexpr u32 kLONGUEUR_NOM_MAX = 65535;
constexpr u64 kIDENTIFIANT_INCONNU = ~0ull;
constexpr u32 kTYPE_PROJET = 4097;      // the project's location
}  // namespace localisation

class CLocalisation : public ILocalisation, public CAddRefRelease {
 public:
  int vnGetVersionILocalisation() override { return 1; }
  void vRelease() override { Release(); }
  void vAddRef() override { AddRef(); }
  CLocalisationTraitement* vpclGetCLocalisationTraitement() override { return nullptr; }
  void vSerialise(CKLBIN& clBuffer) override;
  // The binary form appended to a record being built.
  virtual void vEcrit(CGenBuffer& clBuffer) const = 0;
  ~CLocalisation() override = default;
};

class CLocalisationTraitement final : public CLocalisation {
 public:
  // With a frame: its treatment and current line, and the context given;
  // without one: no treatment, no context, line -1.
  CLocalisationTraitement(CCodeExec* pclFrame, CContexteExecution* pclContexte);
  CLocalisationTraitement* vpclGetCLocalisationTraitement() override { return this; }
  void vEcrit(CGenBuffer& clBuffer) const override;

  CCodeTraitement* pclGetTraitement() const { return m_pclTraitement; }
  CContexteExecution* pclGetContexte() const { return m_pclContexte; }
  i32 nGetLigne() const { return m_nLigne; }

 private:
  CCodeTraitement* m_pclTraitement = nullptr;  // not owned
  CContexteExecution* m_pclContexte = nullptr;  // not owned
  i32 m_nLigne = -1;
};

class CLocalisationElement final : public CLocalisation {
 public:
  CLocalisationElement(const wchar_t* pszNom, u32 nType, u64 nIdentifiant, u32 nValeur)
      : m_strNom(pszNom), m_nType(nType), m_nIdentifiant(nIdentifiant), m_nValeur(nValeur) {}
  // The element of a running element context (none: empty name, type 0);
  // identifier unknown.
  explicit CLocalisationElement(const CContexteElement* pclContexte);
  // The project's location.
  static CLocalisationElement* s_pclCreeProjet() {
    return new CLocalisationElement(L"", localisation::kTYPE_PROJET, localisation::kIDENTIFIANT_INCONNU, 0);
  }
  void vEcrit(CGenBuffer& clBuffer) const override;

 private:
  CTString m_strNom;
  u32 m_nType;
  u64 m_nIdentifiant;
  u32 m_nValeur;
};

// Holds one reference to a location for a scope.
struct LibereLocalisation {
  void operator()(ILocalisation* pi) const {
    if (pi != nullptr) pi->vRelease();
  }
};
using PtrLocalisation = std::unique_ptr<ILocalisation, LibereLocalisation>;

}  // namespace vj
