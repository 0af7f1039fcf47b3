// Calls by name are resolved from a search record (CChercheTraitementInterne:
// the name split into element and treatment parts); every frame and every
// machine keep the last ten searches found (CCacheTraitement), most recently
// used first. An entry matches a search of the same kind whose name and
// element name are equal to its own without regard to case. The entries
// hold descriptions by address: once any description is destroyed (a block
// unloaded, a store ended), or every cache is purged, the cache answers none
// of them and starts again (GenerationResolution.h).
//
// One thread at a time (a frame's cache belongs to its machine's thread):
// the purge of every cache, from any thread, only moves the count on.
#pragma once

#include <memory>
#include <string>

#include "include/STChercheTraitement.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/code/GenerationResolution.h"
#include "vm/classes/CManipuleInstance.h"

namespace vj {

class CCodeInfo;
class CContexteExecution;
class CVM;

class CChercheTraitementInterne {
 public:
  // Splits the full name at its last point: the name after it, the element
  // name before it when that holds a character (else none). Kind 1.
  CChercheTraitementInterne(CVM* pclVM, const wchar_t* pszNomComplet);
  CChercheTraitementInterne(const CChercheTraitementInterne&) = delete;
  CChercheTraitementInterne& operator=(const CChercheTraitementInterne&) = delete;

  const wchar_t* m_pszNom = nullptr;         // points into the full name
  const wchar_t* m_pszNomElement = nullptr;  // the element part, or none
  int m_nTypeRecherche = 1;
  int m_nFormeMethode = 0;                   // 0 plain, 1 ":", 2 "::"
  bool m_bComposante = false;                // found in a component of the context
  u32 m_dwMot1 = 0;                          // selector: non-zero runs on the context's main machine
  CCodeInfo* m_pclResultat = nullptr;                  // the description found
  CContexteExecution* m_pclContexteResultat = nullptr;  // the context searched
  u32 m_dwMot2 = 0;                          // flag word (bit 0: sets of procedures)
  CVM* m_pclVMResultat = nullptr;            // the machine that must run it
  CManipuleInstance m_clInstance;            // the class instance of a method call, or none
  CVM* m_pclVM;
  const wchar_t* m_pszNomComplet;

 private:
  CTString m_clPartieElement;  // the text before the last point
};

class CCacheTraitement {
 public:
  static constexpr int kNB_ENTREE = 10;

  // Entries recorded, and none made stale since.
  bool bCacheInitialise() const { return m_tabEntree != nullptr && m_nGeneration == nGenerationRecherche(); }
  // A table held, stale or not (its owner frees it with the purge).
  bool bCacheAlloue() const { return m_tabEntree != nullptr; }
  void _InitCacheTraitement();
  void _PurgeCacheTraitement();
  // Moves a matching entry to the front and copies its results into the
  // search; false when none matches.
  bool bChercheTraitementCache(CChercheTraitementInterne& clRecherche);
  // Records the search as the first entry (the tenth is dropped).
  void AjouteTraitementCache(const CChercheTraitementInterne& clRecherche);

 private:
  struct STEntree {
    std::wstring sNom, sNomElement;
    int nTypeRecherche = 0;
    CCodeInfo* pclResultat = nullptr;  // null: the entry is free and ends the list
    CContexteExecution* pclContexte = nullptr;
    bool bComposante = false;
  };
  // Made on the first search recorded: most frames never search by name, and
  // a frame is made on every call.
  std::unique_ptr<STEntree[]> m_tabEntree;
  // The count the entries were recorded under.
  u64 m_nGeneration = 0;
};

}  // namespace vj
