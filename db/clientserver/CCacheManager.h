// CCacheManager: the process's manager of client caches, one for all the
// server clients the engine opens, made by the engine manager for its first
// user and gone with the last (CQBManager::InitCacheManagerWithRef and
// ReleaseCacheManager), reached meanwhile through gpclCacheManager.
//
// So far it carries what the engine manager asks of it: the lock and read
// retry counts its caches use, and the discarding of its references to
// objects of servers that a reconnection found disconnected. The engine
// opens no server client yet, so it holds no cache and no client.
//
// Threads: its counts are atomic; its life is the engine manager's to
// guard (the services mutex).
#pragma once

#include <atomic>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCacheManager : public CVJUnknown {
 public:
  // Kinds of SetHNbEssais.
  static constexpr int kESSAIS_BLOCAGE = 0;
  static constexpr int kESSAIS_LECTURE = 1;
  static constexpr int kNB_ESSAIS_DEFAUT = 50;

  CCacheManager() = default;
  CCacheManager(const CCacheManager&) = delete;
  CCacheManager& operator=(const CCacheManager&) = delete;

  // The retry count of that kind for its caches; other kinds are ignored.
  void SetHNbEssais(int eKind, int nEssais);
  int nGetHNbEssais(int eKind) const;
  // Times the retry counts were given (what the engine manager passed on).
  int nGetNbChangementsEssais() const { return m_nNbChangements.load(); }

  // Forgets the objects its caches hold of servers that are disconnected
  // (none so far: it holds no cache).
  void DiscardObjectRefOnDisconnectedServer() { m_nNbAbandons.fetch_add(1); }
  int nGetNbAbandons() const { return m_nNbAbandons.load(); }

 private:
  std::atomic<int> m_nEssaisBlocage{kNB_ESSAIS_DEFAUT};
  std::atomic<int> m_nEssaisLecture{kNB_ESSAIS_DEFAUT};
  std::atomic<int> m_nNbChangements{0};
  std::atomic<int> m_nNbAbandons{0};
};

// The process's cache manager while the engine manager holds one, else null.
extern CCacheManager* gpclCacheManager;

}  // namespace vj
