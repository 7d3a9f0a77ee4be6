#include "engine/sealed_copies.h"

#include "engine/seal_check.h"

#include <utility>

namespace installer::engine {

SealedCopies::SealedCopies(State& state) : state_(state) {
    if (state.sealed) {
        copier_ = state.system.StartDigestingCopies();
    }
}

SealedCopies::~SealedCopies() {
    try {
        TakeBack(0);
    } catch (...) {
        // Nothing may leave a destructor; what could not be deleted stays.
    }
}

void SealedCopies::FolderMade(std::string folder) {
    folderMade_ = std::move(folder);
}

bool SealedCopies::Copy(std::size_t index, const std::string& source, const std::string& target) {
    std::string folder = std::exchange(folderMade_, {});
    if (!copier_) {
        return state_.system.CopyFileTo(source, target, false);
    }
    const auto number = copier_->Copy(source, target);
    if (!number) {
        return false;
    }
    pending_.push_back({index, *number, source, target, std::move(folder)});
    return true;
}

void SealedCopies::CheckAll() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending& copy = pending_[i];
        platform::Digest written;
        try {
            written = copier_->DigestOf(copy.number);
        } catch (...) {
            TakeBack(i); // what was not hashed is not trusted
            pending_.clear();
            throw;
        }
        try {
            CheckInstalledCopy(state_, copy.index, copy.source, copy.target, written);
        } catch (...) {
            // The differing copy is deleted already; its folder stays, as the run made
            // it before it stopped. What came after it is taken back.
            TakeBack(i + 1);
            pending_.clear();
            throw;
        }
    }
    pending_.clear();
}

void SealedCopies::TakeBack(std::size_t first) {
    if (copier_ && pending_.size() > first) {
        // A copy still being hashed holds its target, which cannot be deleted then.
        copier_->Settle();
    }
    while (pending_.size() > first) {
        const Pending& copy = pending_.back();
        if (!copy.target.empty()) {
            state_.system.DeleteOneFile(copy.target);
        }
        if (!copy.folderMade.empty()) {
            state_.system.RemoveFolder(copy.folderMade);
        }
        pending_.pop_back();
    }
}

} // namespace installer::engine
