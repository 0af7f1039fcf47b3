// CTableHandles: the one table through which every object handed to Java as
// a long goes (engine contexts, files, items, connections and
// replication contexts). Java holds a handle, never an address: a native
// finds the object of a handle with one hash lookup, and an unknown, freed
// or wrong-kind value gives null instead of a stale object.
//
// Handles are never reused while the library is loaded, and are neither 0
// nor -1 (values some natives give a meaning of their own).
//
// Threads: any Java thread; the table takes its own lock for each
// operation. Using the object after the lookup is the caller's business
// (an engine context serialises its own operations).
#pragma once

#include <jni.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace vj {

class CXError;

enum class eGenreHandle : unsigned char {
  CONTEXTE = 1,
  FICHIER = 2,
  RUBRIQUE = 3,
  CONNEXION = 4,
  CONTEXTE_RPL = 5,
};

class CTableHandles {
 public:
  static CTableHandles& s_Get();

  // A new handle for the object (REQUIRES: pObjet not null).
  jlong nAjoute(eGenreHandle eGenre, void* pObjet);
  // The object of a live handle of that kind; null otherwise.
  void* pTrouve(jlong nHandle, eGenreHandle eGenre) const;
  // The same, the bad-handle error set in pclErreur when it gives null.
  void* pTrouve(jlong nHandle, eGenreHandle eGenre, CXError* pclErreur) const;
  // The same, with pfnTiens called on the object under the table's lock,
  // so that the object is held before another thread can take its handle
  // out and release it.
  void* pTrouveTenu(jlong nHandle, eGenreHandle eGenre, void (*pfnTiens)(void*)) const;
  // Takes the handle out of the table and gives its object; null (and the
  // handle untouched) when it is not a live handle of that kind.
  void* pRetire(jlong nHandle, eGenreHandle eGenre);
  // A handle of an object of that kind (the first made of those still
  // live); 0 when it has none.
  jlong nTrouveHandle(const void* pObjet, eGenreHandle eGenre) const;
  // Every handle of that kind forgotten (their objects are gone with the run-time).
  void Oublie(eGenreHandle eGenre);
  // Every handle of that kind taken out; their objects, for the caller.
  std::vector<void*> tabRetireTout(eGenreHandle eGenre);
  int nGetNb() const;

  // Fills the error with the bad-handle error of module 11 for that value.
  static void s_ErreurHandle(CXError* pclErreur, jlong nHandle);

 private:
  struct STEntree {
    eGenreHandle eGenre;
    void* pObjet;
  };
  // Takes the handle out of the objects' index (the lock held).
  void __RetireIndex(jlong nHandle, const void* pObjet);

  mutable std::mutex m_mutex;
  std::unordered_map<jlong, STEntree> m_tab;
  // The handles of each object (an object may have several: the engine
  // hands out its current context again).
  std::unordered_multimap<const void*, jlong> m_tabParObjet;
  jlong m_nSuivant = 0x10000;
};

}  // namespace vj
