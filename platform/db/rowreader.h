// Reads the rest of an open statement on a thread of its own, a packet of rows at a time, so
// that the server computes the next rows while the caller turns the last ones into values.
//
// The statement stays the caller's, who must not touch it while the reader lives. The
// connection may serve other statements meanwhile: the C API runs the calls on one connection
// one at a time, and gives each thread its own error message.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct korva_db;
struct korva_stmt;
struct korva_value;

namespace korva::db {

class RowReader
{
public:
    // Rows as the server handed them, row by row; texts and blobs point into bytes.
    struct Packet
    {
        int rows = 0;
        std::vector<korva_value> values;
        std::string bytes;
    };
    enum class Outcome
    {
        Rows,     // a packet, and more may follow
        LastRows, // the last packet of a statement that ended well
        Done,
        Failed // after the rows read before the error; the message is in error()
    };

    // Throws when no thread can be started.
    RowReader(korva_db* db, korva_stmt* st, int columns, int packetRows);
    ~RowReader(); // stops at the end of the packet being read and waits for the thread
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Waits for the next packet. Its texts point into its own bytes while it stays in packet.
    Outcome take(Packet& packet);
    const std::string& error() const { return m_error; }

private:
    void run() noexcept;
    // Reads up to a packet's rows; sets finished at the statement's end, returns false with
    // m_error set on the server's error.
    bool read(Packet& packet, bool& finished);

    korva_db* m_db;
    korva_stmt* m_st;
    int m_columns;
    int m_packetRows;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Packet> m_packets;
    bool m_finished = false; // the thread read its last row or failed
    bool m_failed = false;
    bool m_stop = false;
    std::string m_error; // written by the thread before it sets m_finished
    std::thread m_thread;
};

} // namespace korva::db
