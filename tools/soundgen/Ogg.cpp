/*
 * Encodes 16-bit mono samples as Ogg Vorbis in memory and hands the finished bytes to
 * writeWholeFile in one go. Samples pass through the encoder as blocks, then packets, then pages,
 * and the pages gather in one byte vector. The three header packets go in before the audio, and a
 * write of zero samples ends the stream. Settings the encoder refuses return a message before the
 * output file is touched.
 */
#include "tools/soundgen/Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "tools/soundgen/OutputFile.h"

namespace ludo::soundgen {
namespace {

// libvorbis's encoder state, cleared in the reverse order of its making.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Set once dsp, block and stream are initialised. When the settings are refused it stays false,
  // and the destructor clears just info and comment.
  bool started = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (started) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would free the same libvorbis memory twice.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// The page points into the stream's own buffers, which later calls reuse, so its bytes are copied
// out at once.
void appendPage(std::vector<char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every block the encoder has ready into the stream, and full pages out.
void drain(Encoder& e, std::vector<char>& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page) != 0) appendPage(out, page);
    }
  }
}

}  // namespace

std::optional<std::string> writeOgg(const std::filesystem::path& file,
                                    const std::vector<std::int16_t>& samples, int sampleRate, float quality) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 1, sampleRate, quality) != 0)
    return "the Vorbis encoder refuses " + std::to_string(sampleRate) + " Hz at quality " +
           std::to_string(quality);
  vorbis_comment_add_tag(&e.comment, "ENCODER", "ludo-soundgen");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, 1);  // one stream per file: its serial number is of no use
  e.started = true;

  std::vector<char> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
  // Decoders need the headers in this order: identification, comments, codebooks.
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page) != 0) appendPage(out, page);  // audio starts on a page of its own

  constexpr size_t kChunk = 4096;
  // 10000 samples go in as 4096, 4096 and 1808; with none, the loop is skipped and the headers and
  // ending are still written.
  for (size_t at = 0; at < samples.size(); at += kChunk) {
    const size_t n = std::min(kChunk, samples.size() - at);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
    // Scales to the encoder's float range: -32768 becomes -1.0, 16384 becomes 0.5.
    for (size_t i = 0; i < n; ++i) buffer[0][i] = static_cast<float>(samples[at + i]) / 32768.0f;
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
    drain(e, out);
  }
  vorbis_analysis_wrote(&e.dsp, 0);  // the end: the last page carries the exact length
  drain(e, out);
  while (ogg_stream_flush(&e.stream, &page) != 0) appendPage(out, page);
  return writeWholeFile(file, out);
}

}  // namespace ludo::soundgen
