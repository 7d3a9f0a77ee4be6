#pragma once

// The copies of an install run, each checked against the seal by the digest of the
// bytes it wrote. A copy's hashing may still go on while the next files are copied;
// whatever the user is to see waits until every copy before it is checked, so that the
// run looks exactly as if each file were checked right after its copy: a copy that
// differs is deleted, together with every copy made after it and the folders made for
// those, and the run stops there. An unsealed run copies as it always has.

#include "engine/state.h"

#include <memory>
#include <string>
#include <vector>

namespace installer::engine {

class SealedCopies {
public:
    explicit SealedCopies(State& state);
    // Copies not yet checked when the run stops on an error of its own are not
    // trusted: they are deleted.
    ~SealedCopies();
    SealedCopies(const SealedCopies&) = delete;
    SealedCopies& operator=(const SealedCopies&) = delete;

    // The folder just made for the next copy: taken back when that copy is.
    void FolderMade(std::string folder);
    // Copies the file list's entry `index` onto `target`, replacing it; false when
    // the copy failed.
    bool Copy(std::size_t index, const std::string& source, const std::string& target);
    // Checks every copy not yet checked, in order; raises at the first that differs.
    void CheckAll();

private:
    struct Pending {
        std::size_t index = 0;
        std::size_t number = 0;
        std::string source;
        std::string target;
        std::string folderMade; // empty when the copy needed no new folder
    };

    // Deletes the copies from `first` on, and the folders made for them, last first.
    void TakeBack(std::size_t first);

    State& state_;
    std::unique_ptr<platform::DigestingCopier> copier_; // for a sealed run only
    std::vector<Pending> pending_;
    std::string folderMade_;
};

} // namespace installer::engine
