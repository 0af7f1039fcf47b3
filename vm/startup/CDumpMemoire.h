// CDumpMemoire: a memory dump being written: every block of memory that
// the application holds, with its size and name, and which block refers
// to which. CEmpreinteMemoire: the footprint of the blocks, which a
// difference dump compares against. The file around the records:
// FormatDump.h.
//
// Records (marked sections of CVJBufferMark, little-endian):
// - header, except in footprint mode: the main header (version 1,
//   compatible from 1), then an empty section;
// - then one section per record, starting with its u32 tag:
//   tag 1 (complete dump, or new since the footprint) / 2 (present at the
//   footprint): a block: section { u64 address; u32 zone kind; u64 size;
//   name (buffer string); u32 extra value };
//   tag 3: a reference: u64 referring block; u64 referred block;
//   tag 4 (the project) / 5 (a component): a context: section { u64
//   address; u32 zone kind; u64 size; name; u32 log identifier }, then
//   section { the 32 characters of the context key, no length }.
// Addresses are the process's 64-bit addresses.
//
// Modes: complete (each address written once per dump), footprint (the
// addresses are only noted, nothing is written, not even the header),
// difference (as complete, with tag 2 for the blocks of the footprint). A
// declared size is added to the total every time it is declared.
//
// One thread: dumps are filled under the main machine's general critical
// section while several threads run; footprint and difference dumps are
// asked from one thread at a time.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "include/IDumpMemoire.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CGestVar;
class CKLBIN;
class CTypeCommun;
class CVM;
extern const _stMyModuleInfo gstMyModuleInfo0;

class CEmpreinteMemoire {
 public:
  static constexpr u8 kBIT_ECRIT = 0x1;     // written by the dump in progress
  static constexpr u8 kBIT_EMPREINTE = 0x2;  // present when the footprint was taken

  // ORs the flags into the address's byte (added when absent); the byte
  // before (0 when absent).
  u8 nAjoute(const void* p, u8 nFlags);
  u8 nGet(const void* p) const;
  // Clears bit kBIT_ECRIT everywhere (a new dump over the same footprint).
  void EffaceEcrits();
  void Vide() { m_tab.clear(); }
  std::size_t nGetNb() const { return m_tab.size(); }

 private:
  std::unordered_map<const void*, u8> m_tab;
};

class CDumpMemoire final : public IDumpMemoire {
 public:
  enum EModeDump : int { MODE_COMPLET = 0, MODE_EMPREINTE = 1, MODE_DIFFERENCE = 2 };

  static constexpr u32 kTAG_BLOC = 1;
  static constexpr u32 kTAG_BLOC_EMPREINTE = 2;
  static constexpr u32 kTAG_REFERENCE = 3;
  static constexpr u32 kTAG_CONTEXTE_PROJET = 4;
  static constexpr u32 kTAG_CONTEXTE_COMPOSANTE = 5;
  static constexpr u32 kVERSION = 1;
  static constexpr int kLONGUEUR_CLE = 32;

  // Zone kinds of this library and information kinds of context records.
  static constexpr int kZONE_PROJET = 2;
  static constexpr int kZONE_COMPOSANTE = 4;
  static constexpr int kZONE_VALEUR = 11;
  static constexpr int kZONE_VARIABLES_LOCALES = 12;
  static constexpr int kZONE_COLLECTION = 28;  // the variables of a procedure collection
  static constexpr int kINFO_PROJET = 4;
  static constexpr int kINFO_COMPOSANTE = 5;

  // The footprint is not owned and must outlive the dump.
  CDumpMemoire(CEmpreinteMemoire& clEmpreinte, EModeDump eMode, CVM* pclVM);

  EModeDump eGetMode() const { return m_eMode; }
  CVM* pclGetVM() const { return m_pclVM; }
  CXError& clGetErreur() { return m_clErreur; }
  u64 nGetTotal() const { return m_nTotal; }
  // The records (plain).
  CVJBufferMark& clGetBuffer() { return m_clBuffer; }

  // The header; nothing in footprint mode.
  void EcritEntete();
  // A block; a null address declares nothing. The address comes back.
  void* pDeclareMemoire(const void* p, int nGenreZone, u64 nTaille, const wchar_t* pszNom, int nExtra);
  // The memory of a value of a language type held at p (the type word
  // without its bit 256): texts and byte blocks their characters, objects
  // and arrays their homes' declarations (zone kind 11, the type as extra
  // value). The address comes back.
  void* pDeclareMemoire(const void* p, const CTypeCommun& clType, const wchar_t* pszNom);
  // A reference, unless an end is null, both are the same block, or in
  // footprint mode.
  void DeclareUtilisation(const void* pDe, const void* pVers, int nOption);
  // The variables of a manager: the manager's block (its size, zone kind
  // and name), a reference from the owner to it, and for each variable the
  // memory of its value (typed declaration, named after the variable) with
  // a reference from the manager to it.
  void DumpVariable(const void* pProprietaire, CGestVar* pclVariables, int nGenreZone, const wchar_t* pszNom);
  // A context: its size is counted and, except in footprint mode, its
  // record written (pszCle: 32 characters, or null for none).
  void DeclareContexteExecution(const void* pContexte, int nGenreZone, int nGenreInfo, const wchar_t* pszNom,
                                u64 nTaille, u16 nLogID, const char* pszCle);

  // The audit form: u16 5, u8 kind, u32 C, the records packed and
  // enciphered (C bytes).
  void RemplitBufferAudit(CKLBIN& clSortie, int nGenre);

  // ---- IDumpMemoire
  int vnGetVersionIDumpMemoire() override { return 1; }
  void vDeclareMemoire_OBSOLETE(const void* p, int nGenreZone, unsigned long long nTaille, const wchar_t* pszNom,
                                const wchar_t*) override {
    pDeclareMemoire(p, nGenreZone, nTaille, pszNom, 0);
  }
  void vDeclareUtilisation(const void* pDe, const void* pVers, int nOption) override {
    DeclareUtilisation(pDe, pVers, nOption);
  }
  void* vpDeclareMemoire(const void* p, int nGenreZone, unsigned long long nTaille, const wchar_t* pszNom) override {
    return pDeclareMemoire(p, nGenreZone, nTaille, pszNom, 0);
  }
  void* vpDeclareMemoire_KLTYPE(const void* p, int nType, const wchar_t* pszNom) override;
  void* vpDeclareMemoire_CAny(const CAny* pcl, const wchar_t*) override {
    return const_cast<CAny*>(pcl);
  }
  void* vpDeclareMemoireEx(const void* p, int nGenreZone, unsigned long long nTaille, const wchar_t* pszNom,
                           int nExtra) override {
    return pDeclareMemoire(p, nGenreZone, nTaille, pszNom, nExtra);
  }

 private:
  void __DeclareTableau(const void* pTableau, const wchar_t* pszNom);

  CVJBufferMark m_clBuffer;
  CEmpreinteMemoire& m_clEmpreinte;
  EModeDump m_eMode;
  CVM* m_pclVM;
  CXError m_clErreur;
  u64 m_nTotal = 0;
};

}  // namespace vj
