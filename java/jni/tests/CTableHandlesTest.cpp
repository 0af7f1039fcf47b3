// The checked table of the handles Java holds: a live handle gives its
// object; 0, -1, a freed handle, one freed twice, a made-up value and a
// handle of another kind give null and the bad-handle error.
#include "java/jni/CTableHandles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "java/module/ErrorDef11.h"

namespace {

using vj::CTableHandles;
using vj::eGenreHandle;

TEST(TableHandles, BadHandlesGiveNullAndTheError) {
  CTableHandles& cl = CTableHandles::s_Get();
  int nObjet = 0;
  int nAutre = 0;
  const jlong nContexte = cl.nAjoute(eGenreHandle::CONTEXTE, &nObjet);
  const jlong nFichier = cl.nAjoute(eGenreHandle::FICHIER, &nAutre);
  const jlong nLibere = cl.nAjoute(eGenreHandle::CONTEXTE, &nAutre);
  EXPECT_EQ(cl.pRetire(nLibere, eGenreHandle::CONTEXTE), &nAutre);
  EXPECT_EQ(cl.pRetire(nLibere, eGenreHandle::CONTEXTE), nullptr);  // freed twice
  EXPECT_EQ(cl.pTrouve(nContexte, eGenreHandle::CONTEXTE), &nObjet);
  EXPECT_EQ(cl.nTrouveHandle(&nObjet, eGenreHandle::CONTEXTE), nContexte);

  const struct {
    jlong n;
    eGenreHandle eGenre;
  } tab[] = {{0, eGenreHandle::CONTEXTE},         {-1, eGenreHandle::CONTEXTE},
             {nLibere, eGenreHandle::CONTEXTE},   {0x5EED12345678, eGenreHandle::CONTEXTE},
             {nFichier, eGenreHandle::CONTEXTE},  {nContexte, eGenreHandle::FICHIER}};
  for (const auto& st : tab) {
    vj::_CXErrorModule11 clErreur;
    EXPECT_EQ(cl.pTrouve(st.n, st.eGenre, &clErreur), nullptr) << st.n;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), vj::ERRJAVA_HANDLE) << st.n;
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(std::to_wstring(st.n)), std::wstring::npos);
  }
  // A wrong kind did not take the handle out.
  EXPECT_EQ(cl.pRetire(nContexte, eGenreHandle::FICHIER), nullptr);
  EXPECT_EQ(cl.pRetire(nContexte, eGenreHandle::CONTEXTE), &nObjet);
  cl.Oublie(eGenreHandle::FICHIER);
  EXPECT_EQ(cl.pTrouve(nFichier, eGenreHandle::FICHIER), nullptr);
}

TEST(TableHandles, HandlesAreNeverReused) {
  CTableHandles& cl = CTableHandles::s_Get();
  int n = 0;
  std::set<jlong> ens;
  for (int i = 0; i < 100; ++i) {
    const jlong h = cl.nAjoute(eGenreHandle::CONTEXTE, &n);
    EXPECT_NE(h, 0);
    EXPECT_NE(h, -1);
    EXPECT_TRUE(ens.insert(h).second);
    cl.pRetire(h, eGenreHandle::CONTEXTE);
  }
}

// The engine hands out its current context again: one object, two
// handles, each found until it is freed.
TEST(TableHandles, AnObjectWithTwoHandlesIsFoundByEach) {
  CTableHandles& cl = CTableHandles::s_Get();
  int nObjet = 0;
  const jlong h1 = cl.nAjoute(eGenreHandle::CONTEXTE, &nObjet);
  const jlong h2 = cl.nAjoute(eGenreHandle::CONTEXTE, &nObjet);
  EXPECT_EQ(cl.nTrouveHandle(&nObjet, eGenreHandle::CONTEXTE), h1);
  EXPECT_EQ(cl.nTrouveHandle(&nObjet, eGenreHandle::FICHIER), 0);
  EXPECT_EQ(cl.pRetire(h1, eGenreHandle::CONTEXTE), &nObjet);
  EXPECT_EQ(cl.nTrouveHandle(&nObjet, eGenreHandle::CONTEXTE), h2);
  EXPECT_EQ(cl.pTrouve(h2, eGenreHandle::CONTEXTE), &nObjet);
  cl.Oublie(eGenreHandle::CONTEXTE);
  EXPECT_EQ(cl.nTrouveHandle(&nObjet, eGenreHandle::CONTEXTE), 0);
  EXPECT_EQ(cl.pTrouve(h2, eGenreHandle::CONTEXTE), nullptr);
}

}  // namespace
