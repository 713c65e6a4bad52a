#pragma once
// The program's producers of application events, posting into the event loop through one sender: the
// logger's messages for the message bar and the configuration watcher's reload requests.

#include <filesystem>
#include <memory>
#include <utility>

#include "vozizu/config/monitor/monitor.h"
#include "vozizu/event/event.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/logging/message_bar.h"

namespace vozizu::application {

class LoggerMessagePoster final : public logging::MessagePoster {
 public:
  explicit LoggerMessagePoster(std::shared_ptr<event::EventSender> sender) : sender_(std::move(sender)) {}

  void post(logging::Message message) override {
    event::Message posted;
    posted.text = std::move(message.text);
    posted.ty = message.type == logging::MessageType::Error ? event::MessageType::Error : event::MessageType::Warning;
    posted.target = std::move(message.target);
    (void)sender_->send(event::Event{std::nullopt, std::move(posted)});
  }

 private:
  std::shared_ptr<event::EventSender> sender_;
};

class ConfigReloadPoster final : public config::MonitorEventProxy {
 public:
  explicit ConfigReloadPoster(std::shared_ptr<event::EventSender> sender) : sender_(std::move(sender)) {}

  bool post_config_reload(const std::filesystem::path& path) override {
    return sender_->send(event::Event{std::nullopt, event::payloads::ConfigReload{path}});
  }

 private:
  std::shared_ptr<event::EventSender> sender_;
};

}  // namespace vozizu::application
