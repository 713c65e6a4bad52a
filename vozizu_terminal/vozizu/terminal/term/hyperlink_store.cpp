#include "vozizu/terminal/term/hyperlink_store.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"

namespace vozizu::terminal {
namespace {

// A table entry: the object it names (for identity) and a reference that does not keep it alive. The
// key views text of that object, which stays valid until the object's destructor, under the tables'
// mutex, has removed the entry.
template <typename T>
struct HyperlinkTableEntry {
  const T* object;
  std::weak_ptr<const T> weak;
};

struct NamedLinkKey {
  std::string_view id;
  std::string_view uri;

  friend bool operator==(const NamedLinkKey&, const NamedLinkKey&) = default;
};

struct NamedLinkKeyHash {
  std::size_t operator()(const NamedLinkKey& key) const {
    const std::size_t id = std::hash<std::string_view>{}(key.id);
    return id ^ (std::hash<std::string_view>{}(key.uri) + 0x9e3779b97f4a7c15ull + (id << 6) + (id >> 2));
  }
};

// "4294967295_vozizu".
constexpr std::size_t kLongestGeneratedIdBytes = 17;

std::size_t hyperlink_record_bytes(std::string_view id) { return kHyperlinkEntryBytes + id.size(); }
std::size_t hyperlink_text_bytes(std::string_view uri) { return kHyperlinkEntryBytes + uri.size(); }

// Removes the entry of `key` when it still names `object` (a newer object may have taken the key
// while this one was on its way out).
template <typename Table, typename Key, typename T>
void erase_hyperlink_entry(Table& table, const Key& key, const T* object) {
  const auto found = table.find(key);
  if (found != table.end() && found->second.object == object) table.erase(found);
}

}  // namespace

struct HyperlinkStore::Tables {
  explicit Tables(std::size_t budget_bytes) : budget(budget_bytes) {}

  const std::size_t budget;
  Mutex mutex;
  std::size_t held VOZIZU_GUARDED_BY(mutex) = 0;
  // New links are being refused: reported once until the bytes held fall to half the budget.
  bool refusing VOZIZU_GUARDED_BY(mutex) = false;
  std::unordered_map<std::string_view, HyperlinkTableEntry<std::string>> texts VOZIZU_GUARDED_BY(mutex);
  // Links the peer named only: a generated id is never asked for again.
  std::unordered_map<NamedLinkKey, HyperlinkTableEntry<CellHyperlinkData>, NamedLinkKeyHash> named
      VOZIZU_GUARDED_BY(mutex);

  void give_back(std::size_t bytes) VOZIZU_REQUIRES(mutex) {
    held -= bytes;
    if (held <= budget / 2) refusing = false;
  }
};

// A URI text and a record as the store makes them: each gives its bytes back and leaves its table
// when its last holder drops it, on whatever thread that happens. They are made in place with their
// shared count (`std::make_shared`): never copied or moved, so only a stored one runs the bookkeeping,
// and a failed allocation runs none.
struct HyperlinkStore::StoredText {
  StoredText(std::string uri, std::shared_ptr<Tables> owner) : text(std::move(uri)), tables(std::move(owner)) {}
  StoredText(const StoredText&) = delete;
  StoredText& operator=(const StoredText&) = delete;
  ~StoredText() {
    MutexLock lock(tables->mutex);
    tables->give_back(hyperlink_text_bytes(text));
    erase_hyperlink_entry(tables->texts, std::string_view(text), &text);
  }

  // A shared pointer to the text alone, for the records.
  static std::shared_ptr<const std::string> text_of(std::shared_ptr<StoredText> stored) {
    const std::string* text = &stored->text;
    return std::shared_ptr<const std::string>(std::move(stored), text);
  }

  const std::string text;
  const std::shared_ptr<Tables> tables;
};

struct HyperlinkStore::StoredLink {
  StoredLink(std::string id, std::shared_ptr<const std::string> uri, bool named_by_peer, std::shared_ptr<Tables> owner)
      : data{std::move(id), std::move(uri)}, named(named_by_peer), tables(std::move(owner)) {}
  StoredLink(const StoredLink&) = delete;
  StoredLink& operator=(const StoredLink&) = delete;
  // The record's text is released after this body, with the mutex free again (its own destructor
  // takes it).
  ~StoredLink() {
    MutexLock lock(tables->mutex);
    tables->give_back(hyperlink_record_bytes(data.id));
    if (named) erase_hyperlink_entry(tables->named, NamedLinkKey{data.id, *data.uri}, &data);
  }

  // A shared pointer to the record alone, for the cells.
  static std::shared_ptr<const CellHyperlinkData> data_of(std::shared_ptr<StoredLink> stored) {
    const CellHyperlinkData* data = &stored->data;
    return std::shared_ptr<const CellHyperlinkData>(std::move(stored), data);
  }

  const CellHyperlinkData data;
  const bool named;
  const std::shared_ptr<Tables> tables;
};

HyperlinkStore::HyperlinkStore(std::size_t budget_bytes) : tables_(std::make_shared<Tables>(budget_bytes)) {}

std::optional<CellHyperlink> HyperlinkStore::make(HyperlinkRequest request) {
  // Declared before the lock, so released after it: a reference taken from a table may turn out to be
  // the last one, and the destructor it runs takes the mutex.
  std::shared_ptr<const CellHyperlinkData> link;
  std::shared_ptr<const std::string> text;
  Tables& tables = *tables_;
  MutexLock lock(tables.mutex);

  const bool named = request.id.has_value();
  const auto known_link = named ? tables.named.find(NamedLinkKey{*request.id, request.uri}) : tables.named.end();
  if (known_link != tables.named.end()) {
    link = known_link->second.weak.lock();
    if (link) return CellHyperlink(std::move(link));
  }
  const auto known_text = tables.texts.find(request.uri);
  if (known_text != tables.texts.end()) text = known_text->second.weak.lock();

  // A generated id is taken from the process's counter only for a link that is kept; its length is
  // counted at its longest until then.
  const std::size_t id_bytes = named ? request.id->size() : kLongestGeneratedIdBytes;
  const std::size_t cost = kHyperlinkEntryBytes + id_bytes + (text ? 0 : hyperlink_text_bytes(request.uri));
  if (tables.held + cost > tables.budget) {
    if (!tables.refusing) {
      tables.refusing = true;
      log::debug(kHyperlinkStoreLogTarget,
                 "Hyperlinks hold {} bytes of the {} bytes they may take; new hyperlinks are not kept", tables.held,
                 tables.budget);
    }
    return std::nullopt;
  }

  // Each new object is counted as soon as it exists: its destructor gives its bytes back, also when a
  // table insertion below throws.
  if (!text) {
    // An entry left means its text is on its way out: the new text takes the key.
    if (known_text != tables.texts.end()) tables.texts.erase(known_text);
    text = StoredText::text_of(std::make_shared<StoredText>(std::move(request.uri), tables_));
    tables.held += hyperlink_text_bytes(*text);
    tables.texts.emplace(std::string_view(*text), HyperlinkTableEntry<std::string>{text.get(), text});
  }
  std::string id = named ? std::move(*request.id) : new_hyperlink_id();
  link = StoredLink::data_of(std::make_shared<StoredLink>(std::move(id), text, named, tables_));
  tables.held += hyperlink_record_bytes(link->id);
  if (named) {
    if (known_link != tables.named.end()) tables.named.erase(known_link);
    tables.named.emplace(NamedLinkKey{link->id, *link->uri}, HyperlinkTableEntry<CellHyperlinkData>{link.get(), link});
  }
  return CellHyperlink(std::move(link));
}

std::size_t HyperlinkStore::held_bytes() const {
  MutexLock lock(tables_->mutex);
  return tables_->held;
}

std::size_t HyperlinkStore::budget_bytes() const { return tables_->budget; }

}  // namespace vozizu::terminal
