#pragma once
// The renderer's construction failures: `ShaderError` (a program that does not compile, link or
// expose a uniform) and `RendererError` (a shader error, or any other reason as text), and the
// value-or-error type that carries them.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "vozizu/base/result.h"

namespace vozizu::renderer {

struct ShaderError {
  enum class Kind { Compile, Link, Uniform };
  Kind kind;
  // Compile and Link: the driver's log; Uniform: the uniform's name.
  std::string detail;

  static ShaderError compile(std::string log) { return {Kind::Compile, std::move(log)}; }
  static ShaderError link(std::string log) { return {Kind::Link, std::move(log)}; }
  static ShaderError uniform(std::string name) { return {Kind::Uniform, std::move(name)}; }

  // "Failed compiling shader: {}", "Failed linking shader: {}",
  // "Failed to get uniform location of \"{}\"" (the name quoted with C escapes).
  std::string message() const;
  bool operator==(const ShaderError&) const = default;
};

struct RendererError {
  enum class Kind { Shader, Other };
  Kind kind;
  ShaderError shader;  // Kind::Shader
  std::string other;   // Kind::Other

  static RendererError from(ShaderError error) { return {Kind::Shader, std::move(error), {}}; }
  static RendererError from_text(std::string text) { return {Kind::Other, {}, std::move(text)}; }

  // "There was an error initializing the shaders: {}" for a shader error; the text alone otherwise.
  std::string message() const;
  bool operator==(const RendererError&) const = default;
};

// A value, or the error that prevented it.
template <typename T, typename E>
using Expected = vozizu::Result<T, E>;

}  // namespace vozizu::renderer
