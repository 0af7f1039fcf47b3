// The handles by which Java names data files, items and connections: small
// objects of the bridge that live in the checked table (CTableHandles) from
// their creating native to their freeing one. A native turns a handle into
// the name the engine context expects, or into the engine objects an item
// handle keeps.
//
// Each object is counted: the table's entry holds one count, and a native
// that found it holds another until it returns, so that another thread's
// free of the handle cannot destroy it under that native. A handle refers
// to its engine context and its file by their handles, looked up at each
// use: a freed context or file handle is a bad handle, never a stale object.
// The caches (a file's description, an item's data and description) are
// guarded by the handle's own mutex.
#pragma once

#include <jni.h>

#include <atomic>
#include <mutex>

#include "java/module/ErrorDef11.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

class IQBDataSourceDescription;
class IQBItemData;
class IQBItemDescription;

class CJavaHandle {
 public:
  CJavaHandle() = default;
  CJavaHandle(const CJavaHandle&) = delete;
  CJavaHandle& operator=(const CJavaHandle&) = delete;

  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  // Destroys the object with its last count.
  void Release();
  // The name every native passes to the engine (the empty text when unset).
  virtual const wchar_t* pszGetNom() const = 0;
  // The engine is about to go: the engine objects the handle caches are
  // given back now, while it is there.
  virtual void LibereMoteur() {}

 protected:
  virtual ~CJavaHandle() = default;

 private:
  std::atomic<int> m_nRef{1};
};

// A file handle (jniGetIdFichierQB).
class CJavaFichier final : public CJavaHandle {
 public:
  CJavaFichier(JNIEnv* env, jlong nContexte, jstring jsNom);
  const wchar_t* pszGetNom() const override { return m_sNom.pszGet(); }
  jlong nGetContexte() const { return m_nContexte; }
  // The file's description, asked of the context once and kept; null
  // (the context's error raised as VJQB_Exception) when none comes back.
  IQBDataSourceDescription* piGetDescription(JNIEnv* env);
  // The error the item value operations fill, kept as the last one of them.
  void SetErreur(const CXError& clErreur);
  void LibereMoteur() override;

 private:
  ~CJavaFichier() override;

  CXYString<wchar_t> m_sNom;
  _CXErrorModule11 m_clErreur;
  jlong m_nContexte;
  std::mutex m_mutex;
  IQBDataSourceDescription* m_piDescription = nullptr;
};

// An item handle (jniGetIdRubriqueQB, jniGetIdRubriqueRequete).
class CJavaRubrique final : public CJavaHandle {
 public:
  // piDescription: a description the handle takes over (one reference), or null.
  CJavaRubrique(const wchar_t* pszNom, jlong nContexte, jlong nFichier, IQBItemDescription* piDescription);
  const wchar_t* pszGetNom() const override { return m_sNom.pszGet(); }
  jlong nGetFichier() const { return m_nFichier; }
  // The item's data in the current record, with one reference for the
  // caller: the cached one while the engine says it is still available,
  // else fetched again by the file's and the item's names. Null, with
  // VJQB_Exception raised (the bad-handle error when the handle has no live
  // file or context, else the context's error), when there is none.
  IQBItemData* piGetItemData(JNIEnv* env);
  // The item's description, fetched once and kept (not counted for the
  // caller: it lives as long as the handle); null as above.
  IQBItemDescription* piGetItemDesc(JNIEnv* env);
  void LibereMoteur() override;

 private:
  ~CJavaRubrique() override;

  CXYString<wchar_t> m_sNom;
  jlong m_nContexte;
  jlong m_nFichier;
  std::mutex m_mutex;
  IQBItemData* m_piDonnees = nullptr;
  IQBItemDescription* m_piDescription = nullptr;
};

// A connection handle (jniGetIdConnexionQB).
class CJavaConnexion final : public CJavaHandle {
 public:
  CJavaConnexion(JNIEnv* env, jlong nContexte, jstring jsNom);
  const wchar_t* pszGetNom() const override { return m_strNom.pszGet(); }
  jlong nGetContexte() const { return m_nContexte; }

 private:
  ~CJavaConnexion() override = default;

  CTString m_strNom;
  jlong m_nContexte;
};

}  // namespace vj
